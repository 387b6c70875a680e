import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ContextMenu } from './ContextMenu';

afterEach(cleanup);

describe('ContextMenu', () => {
  it('runs the chosen item after closing, skips disabled ones and draws separators', () => {
    const order: string[] = [];
    const onClose = vi.fn(() => order.push('close'));
    const open = vi.fn(() => order.push('open'));
    const locked = vi.fn();
    render(
      <ContextMenu
        menu={{
          x: 10,
          y: 10,
          items: [
            { label: 'Open', action: open },
            { label: '---' },
            { label: 'Delete entry', action: locked, danger: true, disabled: true },
          ],
        }}
        onClose={onClose}
      />,
    );
    expect(document.querySelectorAll('.ctx-sep')).toHaveLength(1);
    const del = screen.getByRole('menuitem', { name: 'Delete entry' });
    expect(del.className).toBe('danger');
    expect((del as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Open' }));
    expect(order).toEqual(['close', 'open']);
    expect(locked).not.toHaveBeenCalled();
  });

  it('moves back inside the window when opened near its edges', () => {
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({
      width: 200,
      height: 150,
      top: 0,
      left: 0,
      right: 200,
      bottom: 150,
      x: 0,
      y: 0,
      toJSON: () => ({}),
    });
    render(
      <ContextMenu
        menu={{ x: window.innerWidth - 20, y: window.innerHeight - 10, items: [{ label: 'Open' }] }}
        onClose={() => undefined}
      />,
    );
    const menu = screen.getByRole('menu');
    expect(menu.style.left).toBe(`${window.innerWidth - 204}px`);
    expect(menu.style.top).toBe(`${window.innerHeight - 154}px`);
    vi.restoreAllMocks();
  });
});
