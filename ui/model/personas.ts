import { hexToRgba, readableAccent, scaleHexColor } from './colors';
import { personas, type Persona } from './personaList';
import type { DataSet } from './types';

export { personas, type Persona, type PersonaEstimateWords } from './personaList';

/** The three colours written into the accent style tokens. */
export interface Accent {
  signal: string;
  deep: string;
  soft: string;
}

/** The accent of personas without their own; its `deep` is fixed, not derived. */
export const defaultAccent: Accent = { signal: '#c56412', deep: '#a85208', soft: '#f6e5d2' };

/** The persona with this slug; the first (general) when none matches. */
export function personaBySlug(slug: string | null | undefined): Persona {
  return personas.find((p) => p.slug === slug) ?? personas[0]!;
}

export function personaAccent(persona: Persona): Accent {
  if (!persona.accent) return defaultAccent;
  return { signal: persona.accent, deep: scaleHexColor(persona.accent, 0.8), soft: hexToRgba(persona.accent, 0.14) };
}

/**
 * The surfaces accent text is drawn on: the light scheme's paper, card and deep paper (and the
 * dark scheme's inverted strip), and the dark scheme's (and the light scheme's dark strip).
 */
export const lightSurfaces = ['#edede9', '#f7f7f4', '#e0e0da'] as const;
export const darkSurfaces = ['#1a1e23', '#252b33', '#232830', '#1c2733'] as const;

/** The accent as text: on light surfaces (darkened where needed) and on dark ones (lightened). */
export interface AccentText {
  onLight: string;
  onDark: string;
}

export function personaAccentText(persona: Persona): AccentText {
  const signal = personaAccent(persona).signal;
  return {
    onLight: readableAccent(signal, lightSurfaces, '#000000'),
    onDark: readableAccent(signal, darkSurfaces, '#ffffff'),
  };
}

/**
 * Makes `persona` the active one in `db` (the copy inside a change) and applies its preset:
 * its rounding and daily goal, or 0 for both when it has none. No record changes.
 */
export function applyPersona(db: DataSet, persona: Persona): void {
  db.settings.persona = persona.slug;
  db.settings.roundMinutes = persona.settings?.roundMinutes ?? 0;
  db.settings.dailyGoalHours = persona.settings?.dailyGoalHours ?? 0;
}
