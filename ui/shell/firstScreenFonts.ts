// The bundled faces the first screens draw with: the figures in the monospace face and the
// headings in the display face. A face is otherwise fetched only when the first layout that
// needs it finds it missing, and the screen is then laid out again once it is ready; asked
// for at start, the faces are fetched and prepared while the data set is still on its way.

/** CSS font shorthands of the faces Today, the onboarding and the splash draw with. */
export const firstScreenFaces: readonly string[] = [
  '400 16px "IBM Plex Mono"',
  '500 16px "IBM Plex Mono"',
  '600 16px "IBM Plex Mono"',
  '700 16px "Space Grotesk"',
];

// Latin text and the default currency sign, which sits in the faces' extended-Latin subsets.
const sampleText = 'a₹';

/** Asks the page's font set for every first-screen face; a face that fails to load is left to the fallbacks. */
export function preloadFirstScreenFonts(fonts: Pick<FontFaceSet, 'load'> | null = document.fonts ?? null): void {
  if (!fonts) return;
  for (const face of firstScreenFaces) fonts.load(face, sampleText).catch(() => undefined);
}
