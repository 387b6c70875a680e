import { describe, expect, it } from 'vitest';
import { placeInside } from './menuPlacement';

describe('context menu placement', () => {
  const window = { width: 1000, height: 800 };
  const box = { width: 200, height: 300 };
  it.each([
    [{ x: 100, y: 100 }, { left: 100, top: 100 }],
    [{ x: 950, y: 100 }, { left: 796, top: 100 }],
    [{ x: 100, y: 700 }, { left: 100, top: 496 }],
    [{ x: 990, y: 790 }, { left: 796, top: 496 }],
    [{ x: -20, y: -5 }, { left: 0, top: 0 }],
  ])('at %j it is drawn at %j', (at, pos) => {
    expect(placeInside(at, box, window)).toEqual(pos);
  });

  it('pins a menu taller than the window to the top', () => {
    expect(placeInside({ x: 10, y: 400 }, { width: 200, height: 900 }, window)).toEqual({ left: 10, top: 0 });
  });
});
