// Files the UI exports are offered as downloads with fixed names.

/**
 * Offers `text` as a download of the given type and name: a file object clicked through a
 * temporary link. Throws when the page cannot start the download.
 */
export function downloadText(text: string, type: string, fileName: string): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    // The click has handed the file to the browser; the address may go once this task ends.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}
