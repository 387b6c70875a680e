// Files the UI exports are offered as downloads with fixed names. In the desktop app the shell
// writes each into the download folder under a name no file there has yet and says which; in a
// plain page the browser decides.
import { listenNative, type NativeEvents } from '../model/bridge';
import { showToast } from '../model/toast';

/**
 * Offers `text` as a download of the given type and name: a file object clicked through a
 * temporary link. Resolves with the sentence that tells the user where the file went, "Saved to
 * ~/Downloads/brevlin-report (1).csv." from the shell, or "Saved as brevlin-report.csv." when the
 * browser keeps it. Rejects when the page cannot start the download or the shell could not
 * write the file.
 */
export async function downloadText(text: string, type: string, fileName: string): Promise<string> {
  const url = URL.createObjectURL(new Blob([text], { type }));
  try {
    const report = await shellReport(url);
    try {
      clickLink(url, fileName);
    } catch (error) {
      report?.stop();
      throw error;
    }
    return report ? `Saved to ${await report.place}.` : `Saved as ${fileName}.`;
  } finally {
    // The click has handed the file over; the address may go once this task ends.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}

/**
 * Downloads the file and tells how that went: the toast `done` makes of the sentence saying
 * where the file went, or `failed` when the download could not start or be written.
 */
export async function downloadWithToast(
  text: string,
  type: string,
  fileName: string,
  toasts: { done: (saved: string) => string; failed: string },
): Promise<void> {
  let saved: string;
  try {
    saved = await downloadText(text, type, fileName);
  } catch {
    showToast(toasts.failed);
    return;
  }
  showToast(toasts.done(saved));
}

function clickLink(url: string, fileName: string): void {
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
  }
}

interface ShellReport {
  /** The written file as the user knows it; rejects with the shell's reason. */
  place: Promise<string>;
  /** Stops listening, for a download that never started. */
  stop(): void;
}

/** Listens for the shell's word on the download of `url`, before it starts; null without the shell. */
async function shellReport(url: string): Promise<ShellReport | null> {
  let settle: ((finished: NativeEvents['download-finished']) => void) | undefined;
  const place = new Promise<string>((resolve, reject) => {
    settle = (finished) => ('place' in finished ? resolve(finished.place) : reject(finished.error));
  });
  const unlisten = await listenNative('download-finished', (finished) => {
    if (finished.url === url) settle?.(finished);
  });
  if (!unlisten) return null;
  return { place: place.finally(unlisten), stop: unlisten };
}
