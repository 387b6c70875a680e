import { describe, expect, it } from 'vitest';
import {
  backupCountLine,
  backupLabel,
  emptyMailForm,
  formFromBackupInfo,
  mailPatch,
  mailPort,
  objectStorePatch,
  parseBackupInfo,
} from './backupInfo';

describe('backup info reply', () => {
  it('parses only JSON text of an object', () => {
    expect(parseBackupInfo('{"count":2}')).toEqual({ count: 2 });
    for (const reply of ['[1]', 'null', '5', 'not json', null, 3]) expect(parseBackupInfo(reply)).toBeNull();
  });

  it('fills the form, with 587 for a port of 0 and STARTTLS for an empty mode', () => {
    const form = formFromBackupInfo({ smtpPort: 0, emailTls: '', emailEnabled: 1, smtpPass: 'pw', r2Secret: 's', syncFolder: null });
    expect(form.mail).toEqual({ ...emptyMailForm, enabled: true, port: 587, tls: 'starttls', pass: 'pw' });
    expect(form.objectStore.r2Secret).toBe('s');
    expect(form.syncFolder).toBe('');
    expect(formFromBackupInfo({ smtpPort: 465, emailTls: 'ssl' }).mail).toMatchObject({ port: 465, tls: 'ssl' });
  });
});

describe('save_meta patches', () => {
  const mail = { ...emptyMailForm, enabled: true, host: 'h', port: 0, user: 'u', pass: '', from: 'f', to: 't', tls: 'ssl' };

  it('send the mail keys in their order; an emptied password field stores an empty password', () => {
    expect(JSON.stringify(mailPatch(mail, { filled: true, typed: false }))).toBe(
      '{"emailEnabled":true,"smtpHost":"h","smtpPort":587,"smtpUser":"u","smtpPass":"","emailFrom":"f","emailTo":"t","emailTls":"ssl"}',
    );
  });

  it('leave a password out until a reply filled the form, unless it was typed', () => {
    expect(mailPatch(mail, { filled: false, typed: false })).not.toHaveProperty('smtpPass');
    expect(mailPatch({ ...mail, pass: 'new' }, { filled: false, typed: true })).toHaveProperty('smtpPass', 'new');
    const fields = { r2Bucket: 'b', r2AccountId: 'a', r2KeyId: 'k', r2Secret: '' };
    expect(objectStorePatch(null, '/x', fields, { filled: false, typed: false })).toEqual({
      autoBackup: false,
      syncFolder: '/x',
      r2Bucket: 'b',
      r2AccountId: 'a',
      r2KeyId: 'k',
    });
    expect(JSON.stringify(objectStorePatch({ autoBackup: 1 }, '', fields, { filled: true, typed: false }))).toBe(
      '{"autoBackup":true,"syncFolder":"","r2Bucket":"b","r2AccountId":"a","r2KeyId":"k","r2Secret":""}',
    );
  });

  it.each([
    ['', 587],
    ['25', 25],
    ['abc', 587],
    ['0', 587],
  ])('the port box %j keeps %s', (text, port) => {
    expect(mailPort(text)).toBe(port);
  });
});

describe('backup list lines', () => {
  it.each([
    ['brevlin-backup-1700000000.db', '1700000000'],
    ['brevlin-backup-notes.txt', 'notes.txt'],
    ['brevlin-backup-1.db.db', '1.db'],
    ['other.db', 'other'],
  ])('%s shows as %s', (name, label) => {
    expect(backupLabel(name)).toBe(label);
  });

  it('counts with "backups" even for one, and "never" without a last backup', () => {
    expect(backupCountLine({ count: 1, lastBackup: null })).toBe('1 backups · last: never');
    expect(backupCountLine({ count: 7, lastBackup: 'brevlin-backup-7.db' })).toBe('7 backups · last: brevlin-backup-7.db');
  });
});
