import { errorText, hasNativeBridge, invokeNative, type CommandName } from '../../model/bridge';
import { showToast } from '../../model/toast';

interface TimelineOffProps {
  intervalSec: number;
  onEnable: () => void;
}

function openSettings(command: Extract<CommandName, 'open_accessibility_settings' | 'open_screen_settings'>): void {
  if (!hasNativeBridge()) return;
  invokeNative(command).catch((error: unknown) => showToast(`Could not open Settings: ${errorText(error).slice(0, 80)}`));
}

function checkNow(): void {
  invokeNative('timeline_permission_status').then(
    (status) => showToast(status),
    (error: unknown) => showToast(errorText(error).slice(0, 80)),
  );
}

/** What the timeline does, the switch that turns it on, and what the desktop must allow. */
export function TimelineOff({ intervalSec, onEnable }: TimelineOffProps) {
  return (
    <div>
      <div className="headrow">
        <h1>Timeline</h1>
        <span className="chip dimchip">opt-in, private</span>
      </div>
      <div className="card pad" style={{ textAlign: 'center', marginBottom: 14 }}>
        <b>Passive capture is off.</b>
        <div className="sub">
          When on, we record app and window titles locally every {intervalSec}s. Nothing leaves your disk. Review at night, turn blocks
          into time.
        </div>
        <button type="button" className="btn primary" style={{ margin: '12px 0' }} onClick={onEnable}>
          Enable timeline
        </button>
        <div className="sub mono">Titles stay in ~/Documents/brevlin/timesheet.db, pruned after 30 days.</div>
      </div>
      <div className="card pad">
        <div className="sectlabel">First-run permission primer</div>
        <p>
          brevlin reads the frontmost window title from the X11 desktop, which needs <b>no permission</b> on Linux. Under{' '}
          <b>Wayland</b> the desktop tells no application which window is in front, so the timeline records nothing there. Nothing on
          screen is captured or stored.
        </p>
        <ol>
          <li>
            Click <b>Enable timeline</b> above.
          </li>
          <li>
            Press <b>Check now</b>; it reads a real title, not just the app name.
          </li>
          <li>
            On Wayland, log in to an <b>X11 (Xorg) session</b> to use the timeline.
          </li>
          <li>If titles still don&apos;t appear after ~15s, keep brevlin open: it samples only while it runs.</li>
        </ol>
        <div style={{ display: 'flex', gap: 8, flexWrap: 'wrap' }}>
          <button type="button" className="btn sm primary" onClick={() => openSettings('open_accessibility_settings')}>
            Open Accessibility settings
          </button>
          <button type="button" className="btn sm" onClick={() => openSettings('open_screen_settings')}>
            Open Screen Recording settings
          </button>
          <button type="button" className="btn sm" disabled={!hasNativeBridge()} onClick={checkNow}>
            Check now
          </button>
        </div>
      </div>
    </div>
  );
}
