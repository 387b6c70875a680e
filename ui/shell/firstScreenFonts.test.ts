import { describe, expect, it } from 'vitest';
import { firstScreenFaces, preloadFirstScreenFonts } from './firstScreenFonts';

describe('preloadFirstScreenFonts', () => {
  it('asks for every first-screen face with Latin text and the currency sign', () => {
    const asked: [string, string | undefined][] = [];
    preloadFirstScreenFonts({
      load: (font: string, text?: string) => {
        asked.push([font, text]);
        return Promise.resolve([]);
      },
    });
    expect(asked).toEqual(firstScreenFaces.map((face) => [face, 'a₹']));
    expect(asked.map(([face]) => face)).toEqual([
      '400 16px "IBM Plex Mono"',
      '500 16px "IBM Plex Mono"',
      '600 16px "IBM Plex Mono"',
      '700 16px "Space Grotesk"',
    ]);
  });

  it('leaves a face that fails to load to the fallbacks, without an unhandled rejection', async () => {
    const failed: Promise<FontFace[]>[] = [];
    const load = () => {
      const rejected = Promise.reject(new Error('network'));
      failed.push(rejected);
      return rejected;
    };
    expect(() => preloadFirstScreenFonts({ load })).not.toThrow();
    const outcomes = await Promise.allSettled(failed);
    expect(outcomes.map((o) => o.status)).toEqual(['rejected', 'rejected', 'rejected', 'rejected']);
  });

  it('does nothing where the page has no font set', () => {
    expect(() => preloadFirstScreenFonts(null)).not.toThrow();
  });
});
