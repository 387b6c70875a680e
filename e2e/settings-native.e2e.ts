// The settings view against the native side: the test mail through a real SMTP server.
import { afterEach, describe, expect, it } from 'vitest';
import { openNative, type NativeApp } from './support/modes';
import { seededSet } from './support/seed';
import { SettingsPage } from './support/settings/settingsPage';
import { ShellPage } from './support/shellPage';
import { startSmtpPeer, type SmtpPeer } from './support/smtpPeer';

let app: NativeApp | null = null;
let peer: SmtpPeer | null = null;

afterEach(async () => {
  await app?.stop();
  app = null;
  await peer?.close();
  peer = null;
});

async function openSettings(harnessOptions: Parameters<typeof openNative>[3] = {}) {
  app = await openNative(seededSet({ businessName: 'Before Studio' }), { clockAt: new Date() }, 'settings', harnessOptions);
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  return { shell, view: new SettingsPage(app.page) };
}

describe('settings in native mode', () => {
  it('sends the test mail over STARTTLS with a login and keeps the mail settings', async () => {
    peer = await startSmtpPeer({ user: 'me@example.com', password: 'app pass' });
    const { shell, view } = await openSettings({ smtpCa: peer.caFile });
    await view.pasteInto('SMTP host', 'localhost');
    await view.pasteInto('Port', String(peer.port));
    await view.pasteInto('Username', 'me@example.com');
    await view.pasteInto('Password', 'app pass');
    await view.pasteInto('From', 'Brevlin <me@example.com>');
    await view.pasteInto('To', 'owner@example.org');
    await app!.page.getByLabel('Security').selectOption('starttls');
    await view.button('Send test email').click();
    await expect.poll(() => shell.toast.textContent()).toBe('Test email sent.');

    expect(peer.messages()).toMatchObject([
      {
        mail_from: 'me@example.com',
        rcpt_tos: ['owner@example.org'],
        from: 'Brevlin <me@example.com>',
        to: 'owner@example.org',
        subject: 'brevlin test email',
        body: 'Your SMTP settings work. Budget alerts will arrive here while brevlin is running.\n',
        login: 'me@example.com',
      },
    ]);
    // The settings went through save_meta first, the password into the secrets file.
    const info = JSON.parse((await app!.harness.invoke('backup_info')) as string) as Record<string, unknown>;
    expect(info).toMatchObject({ smtpHost: 'localhost', smtpPort: peer.port, smtpUser: 'me@example.com', smtpPass: 'app pass' });

    // A refused login comes back as the client's error, cut to fit the toast.
    await view.pasteInto('Password', 'wrong');
    await view.button('Send test email').click();
    await expect.poll(() => shell.toast.textContent()).toMatch(/^Email test failed: SMTP: .*535/);
    expect(peer.messages()).toHaveLength(1);
  });
});
