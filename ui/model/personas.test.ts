import { describe, expect, it } from 'vitest';
import { hexToRgb, hexToRgba, scaleHexColor } from './colors';
import { applyPersona, personaAccent, personaBySlug, personas } from './personas';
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
});
