import { hasNativeBridge, invokeNative } from '../model/bridge';

export function SplashScreen() {
  return (
    <div className="app splash">
      <div>
        brevlin<span className="accent">.</span>
      </div>
    </div>
  );
}

/** Shown instead of an empty document when the start-up load failed; nothing is saved from here. */
export function LoadErrorScreen({ error }: { error: string }) {
  const openBackups = () => {
    if (hasNativeBridge()) invokeNative('open_backups').catch(() => undefined);
  };
  return (
    <div className="app splash" style={{ padding: 32 }}>
      <div className="card pad">
        <h1>Could not read timesheet.db</h1>
        <p>
          brevlin stopped instead of opening an empty document and overwriting your file. Your data is still at
          <span className="mono"> ~/Documents/brevlin/timesheet.db</span>.
        </p>
        <pre className="mono">{error}</pre>
        <p>
          Restore a copy from <span className="mono">~/Documents/brevlin/backups/</span>, or check that the file is
          readable.
        </p>
        <div className="actions">
          <button type="button" className="btn" onClick={openBackups}>
            Open backups folder
          </button>
          <button type="button" className="btn primary" onClick={() => window.location.reload()}>
            Try again
          </button>
        </div>
      </div>
    </div>
  );
}
