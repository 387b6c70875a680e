import { backupCountLine, backupLabel, backupList } from './backupInfo';
import { ObjectStoreCard } from './ObjectStoreCard';
import { SettingsField } from './SettingsField';
import type { NativeSettings } from './useNativeSettings';

export function BackupsCard({ ns }: { ns: NativeSettings }) {
  const { info } = ns;
  if (info === null) {
    return (
      <div className="card pad">
        <div className="sectlabel">Backups &amp; sync</div>
        <p className="sub">Loading…</p>
      </div>
    );
  }
  const backups = backupList(info).slice(0, 5);
  return (
    <div className="card pad">
      <div className="sectlabel">Backups &amp; sync</div>
      <label className="settings-tick">
        <input type="checkbox" checked={Boolean(info.autoBackup)} onChange={(e) => void ns.setAutoBackup(e.target.checked)} />
        {' Auto-backup on launch & every 6h of use'}
      </label>
      <SettingsField
        label="Sync folder (Nextcloud / Dropbox path — latest DB mirrors here on every save)"
        placeholder="/home/you/Nextcloud/brevlin"
        value={ns.syncFolder}
        onChange={ns.setSyncFolder}
      />
      <ObjectStoreCard ns={ns} />
      <div className="settings-buttons">
        <button type="button" className="btn sm primary" onClick={() => void ns.applyFolderSync()}>
          Apply folder sync
        </button>
        <button type="button" className="btn sm" disabled={ns.backupRunning} onClick={() => void ns.backUpNow()}>
          Back up now
        </button>
        <button type="button" className="btn sm" onClick={ns.openBackupsFolder}>
          Open folder
        </button>
      </div>
      <div className="sub mono settings-small">{backupCountLine(info)}</div>
      {backups.length > 0 && (
        <div className="settings-backups">
          <div className="sub settings-small">RECENT BACKUPS — restore replaces current data:</div>
          {backups.map((entry) => (
            <div key={entry.name} className="settings-backup-row">
              <span className="mono">{backupLabel(entry.name)}</span>
              {ns.confirmRestore === entry.name ? (
                <span>
                  <button type="button" className="btn sm settings-alert" onClick={() => void ns.restoreBackup(entry.name)}>
                    Confirm overwrite
                  </button>{' '}
                  <button type="button" className="btn sm" onClick={() => ns.setConfirmRestore(null)}>
                    Cancel
                  </button>
                </span>
              ) : (
                <button type="button" className="linkbtn" onClick={() => ns.setConfirmRestore(entry.name)}>
                  Restore
                </button>
              )}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
