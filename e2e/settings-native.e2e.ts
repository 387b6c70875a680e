// The settings view against the native side: the test mail through a real SMTP server, and
// the restore of a backup from the view over the real timesheet.db.
import { spawnSync } from 'node:child_process';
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

type Stored = { settings: { businessName?: string }; activity: { detail: string }[] };

function stored(): Stored {
  return app!.harness.storedDataSet() as unknown as Stored;
}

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
    await shell.expectToast('Test email sent.');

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
    await shell.expectToast(/^Email test failed: SMTP: .*535/);
    expect(peer.messages()).toHaveLength(1);
  });

  it('restores the first listed backup over changed data and shows the old data after the reload', async () => {
    const { shell, view } = await openSettings();
    // The seed's save made the automatic backup, holding the seed; later saves within the
    // interval make none, so it is the one listed.
    const info = JSON.parse((await app!.harness.invoke('backup_info')) as string) as { backups: { name: string }[] };
    expect(info.backups).toHaveLength(1);
    const seconds = info.backups[0]!.name.replace(/^brevlin-backup-/, '').replace(/\.db$/, '');
    const row = app!.page.locator('.settings-backup-row').first();
    await row.waitFor();

    await view.typeInto('Name', 'After Studio');
    await expect.poll(() => stored().settings.businessName).toBe('After Studio');
    // A change the page has not saved yet when the restore starts is replaced too.
    await view.pasteInto('Name', 'Unsaved Studio');
    await row.getByRole('button', { name: 'Restore', exact: true }).click();
    const reloaded = app!.page.waitForEvent('load');
    await row.getByRole('button', { name: 'Confirm overwrite' }).click();
    await reloaded;
    await shell.waitLoaded();

    expect(await view.field('Name').inputValue()).toBe('Before Studio');
    await expect.poll(() => stored().activity.filter((a) => a.detail === `Restored from backup ${seconds}`).length).toBe(1);
    expect(stored().settings.businessName).toBe('Before Studio');
    const check = spawnSync('sqlite3', [app!.harness.dbPath, 'PRAGMA integrity_check'], { encoding: 'utf8' });
    expect(check.stdout.trim()).toBe('ok');

    // Leaving the restored page writes the restored set, not the one the restore replaced.
    await app!.page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    await app!.page.reload();
    await shell.waitLoaded();
    expect(await view.field('Name').inputValue()).toBe('Before Studio');
    expect(stored().settings.businessName).toBe('Before Studio');
    expect(stored().activity.filter((a) => a.detail.startsWith('Restored from backup')).length).toBe(1);
  });
});
