// The whole data set out of the page: as a downloaded JSON file, or on the clipboard.
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';

export const backupFileName = 'brevlin-backup.json';

export function exportBackupJson(db: DataSet): void {
  try {
    const blob = new Blob([JSON.stringify(db, null, 2)], { type: 'application/json' });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = backupFileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    URL.revokeObjectURL(url);
    showToast('Backup downloaded.');
  } catch {
    showToast('Download blocked here — use Copy instead.');
  }
}

export async function copyBackupToClipboard(db: DataSet): Promise<void> {
  const clipboard = typeof navigator === 'undefined' ? undefined : navigator.clipboard;
  if (!clipboard || typeof clipboard.writeText !== 'function') return;
  try {
    await clipboard.writeText(JSON.stringify(db));
    showToast('Full backup copied to clipboard.');
  } catch {
    showToast('Clipboard unavailable in this context.');
  }
}
