const truthy = new Set(['true', 'yes', 'y', '1']);

/** Whether a cell says yes: "true", "yes", "y" or "1" in any case, blanks around allowed. */
export function isTruthyText(text: string | null | undefined): boolean {
  return truthy.has((text ?? '').trim().toLowerCase());
}

const quote = /^["']|["']$/g;

/** The tags of a comma list, trimmed, one surrounding quote removed, empty ones dropped. */
export function parseTags(text: string | null | undefined): string[] {
  return (text ?? '')
    .split(',')
    .map((piece) => piece.trim().replace(quote, ''))
    .filter((tag) => tag !== '');
}
