import { describe, expect, it } from 'vitest';
import { contrastRatio, hexToRgb, hexToRgba, mixHex, readableAccent, scaleHexColor } from './colors';
import { applyPersona, darkSurfaces, lightSurfaces, personaAccent, personaAccentText, personaBySlug, personas } from './personas';
import { dataSet, project } from './testing/builders';

describe('personas', () => {
  it('lists the ten personas in order, general first', () => {
    expect(personas.map((p) => p.slug)).toEqual([
      'general',
      'law-firms',
      'accounting-finance',
      'architecture',
      'construction',
      'advertising-marketing',
      'design-teams',
      'photographers',
      'freelancers',
      'sole-practitioners',
    ]);
    expect(personas.every((p) => p.invoiceNoun === 'Invoice')).toBe(true);
  });

  it.each([['nobody'], [''], [undefined], [null]])('personaBySlug(%j) is general', (slug) => {
    expect(personaBySlug(slug).slug).toBe('general');
  });

  it.each([
    ['general', '#c56412', '#a85208', '#f6e5d2'],
    ['freelancers', '#c56412', '#a85208', '#f6e5d2'],
    ['law-firms', '#7d2a2a', '#642222', 'rgba(125, 42, 42, 0.14)'],
    ['accounting-finance', '#1f5f4a', '#194c3b', 'rgba(31, 95, 74, 0.14)'],
    ['architecture', '#2e4a66', '#253b52', 'rgba(46, 74, 102, 0.14)'],
    ['construction', '#9a6b16', '#7b5612', 'rgba(154, 107, 22, 0.14)'],
    ['advertising-marketing', '#a1284f', '#81203f', 'rgba(161, 40, 79, 0.14)'],
    ['design-teams', '#5b4a9f', '#493b7f', 'rgba(91, 74, 159, 0.14)'],
    ['photographers', '#8a2f2f', '#6e2626', 'rgba(138, 47, 47, 0.14)'],
  ])('the accent of %s is %s / %s / %s', (slug, signal, deep, soft) => {
    expect(personaAccent(personaBySlug(slug))).toEqual({ signal, deep, soft });
  });

  it.each([
    ['#7d2a2a', 0.8, '#642222'],
    ['abc', 1, '#aabbcc'],
    ['#808080', 2, '#ffffff'],
    ['#0a0a0a', 0.25, '#030303'], // 2.5 rounds up
  ])('scaleHexColor(%s, %s) = %s', (hex, factor, scaled) => {
    expect(scaleHexColor(hex, factor)).toBe(scaled);
  });

  it('reads short and long hex colours', () => {
    expect(hexToRgba('#abc', 0.14)).toBe('rgba(170, 187, 204, 0.14)');
    expect(hexToRgb('#10ff00')).toEqual([16, 255, 0]);
  });

  it('applyPersona sets the slug and the preset, and resets it for personas without one', () => {
    const db = dataSet({ projects: [project({ id: 'p1' })] });
    db.settings.roundMinutes = 10;
    applyPersona(db, personaBySlug('law-firms'));
    expect([db.settings.persona, db.settings.roundMinutes, db.settings.dailyGoalHours]).toEqual(['law-firms', 6, 6]);
    applyPersona(db, personaBySlug('general'));
    expect([db.settings.persona, db.settings.roundMinutes, db.settings.dailyGoalHours]).toEqual(['general', 0, 0]);
    expect(db.projects).toEqual([project({ id: 'p1' })]);
  });

  it.each([
    ['#000000', '#ffffff', 21],
    ['#777777', '#777777', 1],
    ['#c56412', '#f7f7f4', 3.76],
  ])('contrastRatio(%s, %s) = %s', (a, b, ratio) => {
    expect(contrastRatio(a, b)).toBeCloseTo(ratio, 2);
  });

  it.each(personas.map((p) => [p.slug, p] as const))('%s: accent text reads at 4.5:1 on the surfaces of both schemes', (_slug, persona) => {
    const { onLight, onDark } = personaAccentText(persona);
    for (const surface of lightSurfaces) expect(contrastRatio(onLight, surface)).toBeGreaterThanOrEqual(4.5);
    for (const surface of darkSurfaces) expect(contrastRatio(onDark, surface)).toBeGreaterThanOrEqual(4.5);
    // White button and badge text on the light-surface accent.
    expect(contrastRatio('#ffffff', onLight)).toBeGreaterThanOrEqual(4.5);
  });

  it('keeps an accent that already reads, moves one that does not, and ends at the ink when nothing reads', () => {
    expect(personaAccentText(personaBySlug('law-firms')).onLight).toBe('#7d2a2a');
    const lighter = personaAccentText(personaBySlug('law-firms')).onDark;
    expect(lighter).not.toBe('#7d2a2a');
    expect(contrastRatio(lighter, '#ffffff')).toBeGreaterThan(1.5);
    expect(mixHex('#000000', '#ffffff', 0.5)).toBe('#808080');
    expect(readableAccent('#808080', ['#000000', '#ffffff'], '#000000', 7)).toBe('#000000');
  });
});
