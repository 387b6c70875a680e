import { invokeNative } from '../model/bridge';
import { mailPort } from './backupInfo';
import { SettingsField } from './SettingsField';
import type { NativeSettings } from './useNativeSettings';

/** Opens a help page; the view ignores every failure of it. */
export function openHelp(topic: string): void {
  invokeNative('open_help_page', { topic }).catch(() => undefined);
}

export function EmailCard({ ns, native }: { ns: NativeSettings; native: boolean }) {
  if (!native) {
    return (
      <div className="card pad">
        <div className="sectlabel">Budget email alerts</div>
        <p className="sub">Email alerts run in the desktop app only.</p>
      </div>
    );
  }
  const { mail } = ns;
  const ready = mail.host !== '' && mail.from !== '' && mail.to !== '';
  return (
    <div className="card pad">
      <div className="sectlabel">Budget email alerts</div>
      <label className="settings-tick">
        <input type="checkbox" checked={mail.enabled} onChange={(e) => ns.setMail({ enabled: e.target.checked })} />
        {' Email me when a project crosses 75 / 80 / 90 / 100% of its budget'}
      </label>
      <p className="sub">
        Sends only while brevlin is running. Credentials stay in a local 0600 secrets file, outside the DB and its backups — we run
        no relay, so nothing is proxied through us.
      </p>
      <div className="settings-side settings-host">
        <SettingsField label="SMTP host" placeholder="smtp.fastmail.com" value={mail.host} onChange={(t) => ns.setMail({ host: t })} />
        <SettingsField label="Port" value={String(mail.port)} onChange={(t) => ns.setMail({ port: mailPort(t) })} />
      </div>
      <div className="settings-side">
        <SettingsField label="Username" placeholder="you@example.com" value={mail.user} onChange={(t) => ns.setMail({ user: t })} />
        <SettingsField
          label="Password"
          type="password"
          placeholder="app password"
          value={mail.pass}
          onChange={(t) => ns.setMail({ pass: t })}
        />
      </div>
      <div className="settings-side settings-wrap">
        <SettingsField label="From" placeholder="you@example.com" value={mail.from} onChange={(t) => ns.setMail({ from: t })} />
        <SettingsField label="To" placeholder="you@example.com" value={mail.to} onChange={(t) => ns.setMail({ to: t })} />
        <div className="field settings-choice">
          <label htmlFor="settings-security">Security</label>
          <select id="settings-security" value={mail.tls} onChange={(e) => ns.setMail({ tls: e.target.value })}>
            <option value="starttls">STARTTLS (587)</option>
            <option value="ssl">SSL/TLS (465)</option>
            <option value="none">None (local only)</option>
          </select>
        </div>
      </div>
      <div className="settings-buttons">
        <button type="button" className="btn sm" disabled={ns.mailRunning || !ready} onClick={() => void ns.sendTestEmail()}>
          {ns.mailRunning ? 'Sending…' : 'Send test email'}
        </button>
        <button type="button" className="btn sm primary" onClick={() => void ns.saveEmailSettings()}>
          Save email settings
        </button>
        <span className="sub mono settings-small">{mail.enabled ? `Alerts will email ${mail.to || '—'}` : 'Alerts are off'}</span>
      </div>
      <p className="sub">
        Not sure what goes in these boxes?{' '}
        <button type="button" className="linkbtn" onClick={() => openHelp('email-alerts')}>
          Step-by-step setup guide
        </button>{' '}
        covers Gmail, Outlook, Fastmail, iCloud and your own domain.
      </p>
    </div>
  );
}
