// Text that goes into generated documents (invoices, estimates, reports). Every value a user
// typed is escaped for where it stands, and only links a reader can safely follow survive.

const entities: Readonly<Record<string, string>> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

/** The text with & < > " ' replaced by entities: safe as element text and as a quoted attribute value. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (ch) => entities[ch]!);
}

const linkSchemes = new Set(['http:', 'https:', 'upi:']);

/**
 * The link when it is an absolute http, https or upi address, trimmed; null for anything else
 * (javascript:, data:, relative or unparsable text). The result still needs escapeHtml.
 */
export function safeLinkUrl(url: string): string | null {
  const trimmed = url.trim();
  // Browsers drop tabs and line breaks inside a scheme ("java\tscript:"); refuse any control character.
  if (trimmed === '' || /[\u0000-\u001f\u007f]/.test(trimmed)) return null;
  let parsed: URL;
  try {
    parsed = new URL(trimmed);
  } catch {
    return null;
  }
  return linkSchemes.has(parsed.protocol) ? trimmed : null;
}
