// "Check for updates": the shell's updater finds, downloads and installs a signed update,
// then the application restarts into it.
import { errorText, nativeUpdater } from '../model/bridge';
import { showToast } from '../model/toast';

export async function checkForUpdates(): Promise<void> {
  const updater = nativeUpdater();
  if (!updater) {
    showToast('Updates available only in the desktop app.');
    return;
  }
  showToast('Checking for updates…');
  try {
    const update = await updater.checkUpdate();
    if (!update) {
      showToast('brevlin is up to date.');
      return;
    }
    showToast(`Update ${update.version} found — downloading…`);
    await update.downloadAndInstall();
    await updater.relaunch();
  } catch (error) {
    showToast('Update check failed: ' + errorText(error).slice(0, 80));
  }
}
