// Backups against the native side: a backup made through the page's bridge, changed data,
// the restore, and the reload that shows the old data and logs the restore once.
import { afterEach, describe, expect, it } from 'vitest';
import { openNative, type NativeApp } from './support/modes';
import { seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';

let app: NativeApp | null = null;

afterEach(async () => {
  await app?.stop();
  app = null;
});

type Stored = { clients: { name: string }[]; activity: { detail: string }[] };

function stored(): Stored {
  return app!.harness.storedDataSet() as unknown as Stored;
}

async function invoke(name: string, args: object = {}): Promise<unknown> {
  type Bridge = { invoke(name: string, args: object): Promise<unknown> };
  return app!.page.evaluate(
    ([n, a]) => (window as unknown as { __BREVLIN__: Bridge }).__BREVLIN__.invoke(n as string, a as object),
    [name, args] as const,
  );
}

describe('backups in native mode', () => {
  it('backs up, restores the old data after a change and logs "Restored from backup" once', async () => {
    app = await openNative(seededSet(), { clockAt: new Date() });
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();

    const name = (await invoke('backup_now')) as string;
    expect(name).toMatch(/^brevlin-backup-\d+\.db$/);
    const info = JSON.parse((await invoke('backup_info')) as string) as { backups: { name: string }[] };
    expect(info.backups.map((b) => b.name)).toContain(name);

    const changed = stored() as unknown as Record<string, unknown>;
    await app.harness.invoke('save_db', { data: JSON.stringify({ ...changed, clients: [{ id: 'c9', name: 'Changed' }] }) });
    expect(stored().clients.map((c) => c.name)).toEqual(['Changed']);

    expect(await invoke('restore_backup', { name })).toBeNull();
    await app.page.reload();
    await shell.waitLoaded();
    const seconds = name.replace(/^brevlin-backup-/, '').replace(/\.db$/, '');
    await expect.poll(() => stored().activity.filter((a) => a.detail === `Restored from backup ${seconds}`).length).toBe(1);
    expect(stored().clients.map((c) => c.name)).toEqual(['Acme']);

    // The note was taken: another reload logs nothing more.
    await app.page.reload();
    await shell.waitLoaded();
    await app.page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    expect(stored().activity.filter((a) => a.detail.startsWith('Restored from backup')).length).toBe(1);
  });

  it('refuses to restore a name that is not a backup and leaves the data as it was', async () => {
    app = await openNative(seededSet(), { clockAt: new Date() });
    await new ShellPage(app.page).waitLoaded();
    await expect(invoke('restore_backup', { name: '../timesheet.db' })).rejects.toThrow('No such file or directory (os error 2)');
    expect(stored().clients.map((c) => c.name)).toEqual(['Acme']);
  });
});
