// The settings view: the data set's settings (written at once, saved with the set), the
// native settings (written only by their buttons), backups, mail, updates and the export.
import { hasNativeBridge } from '../model/bridge';
import type { Persona } from '../model/personas';
import type { mutateDataSet } from '../model/store';
import type { DataSet } from '../model/types';
import { useAfterFirstFrame } from '../shell/afterFirstFrame';
import { ActivityCard } from './ActivityCard';
import { BackupsCard } from './BackupsCard';
import { BusinessCard } from './BusinessCard';
import { copyBackupToClipboard, exportBackupJson } from './dataExport';
import { EmailCard } from './EmailCard';
import { InvoicingCard } from './InvoicingCard';
import { PersonaCard } from './PersonaCard';
import { makeSetSetting } from './setSetting';
import { TrackingCard } from './TrackingCard';
import { checkForUpdates } from './updateCheck';
import { useNativeSettings, type NativeSettings } from './useNativeSettings';
import type { SettingsCardProps } from './cardProps';
import { XeroCard } from './XeroCard';

export interface SettingsViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  persona: Persona;
}

export function SettingsView({ db, mutate, persona }: SettingsViewProps) {
  const native = hasNativeBridge();
  const ns = useNativeSettings(native);
  const cardProps = { settings: db.settings, setSetting: makeSetSetting(mutate) };
  // The first two rows of cards fill the window; the rest follow in the next frame.
  const belowDrawn = useAfterFirstFrame();
  return (
    <div className="settings-view">
      <h1>Settings</h1>
      <div className="row2">
        <PersonaCard persona={persona} mutate={mutate} />
        <BusinessCard {...cardProps} />
        <InvoicingCard {...cardProps} />
        <TrackingCard {...cardProps} />
        {belowDrawn && <CardsBelow db={db} mutate={mutate} ns={ns} native={native} cardProps={cardProps} />}
      </div>
    </div>
  );
}

/** The cards under the window's first screen of settings. */
function CardsBelow({ db, mutate, ns, native, cardProps }: Omit<SettingsViewProps, 'persona'> & { ns: NativeSettings; native: boolean; cardProps: SettingsCardProps }) {
  return (
    <>
        <BackupsCard ns={ns} />
        <EmailCard ns={ns} native={native} />
        <XeroCard {...cardProps} />
        <ActivityCard activity={db.activity} mutate={mutate} />
        <div className="card pad">
          <div className="sectlabel">Updates</div>
          <button type="button" className="btn sm primary" onClick={() => void checkForUpdates()}>
            Check for updates
          </button>
          <p className="sub">Signed updates, delivered in-app. Your timesheet survives every update.</p>
        </div>
        <div className="card pad">
          <div className="sectlabel">Data</div>
          <p className="sub">
            Your timesheet is stored locally at <span className="mono">~/Documents/brevlin/timesheet.db</span> in the desktop app (this
            browser preview uses its own local store). Export a full backup:
          </p>
          <div className="settings-buttons">
            <button type="button" className="btn" onClick={() => void exportBackupJson(db)}>
              Export backup .json
            </button>
            <button type="button" className="btn" onClick={() => void copyBackupToClipboard(db)}>
              Copy to clipboard
            </button>
          </div>
        </div>
    </>
  );
}
