// The whole data set out of the page: as a downloaded JSON file, or on the clipboard.
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';
import { downloadWithToast } from '../shell/download';

export const backupFileName = 'brevlin-backup.json';

export function exportBackupJson(db: DataSet): Promise<void> {
  return downloadWithToast(JSON.stringify(db, null, 2), 'application/json', backupFileName, {
    done: (saved) => `Backup downloaded. ${saved}`,
    failed: 'Download blocked here — use Copy instead.',
  });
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
