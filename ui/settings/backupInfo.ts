// The native settings as the settings view holds them: the `backup_info` reply, the form
// state it fills, and the partial objects the buttons send back through `save_meta`.

export interface BackupEntry {
  name: string;
  modified?: number;
}

/** The parts of the `backup_info` reply the view reads; other keys are kept untouched. */
export interface BackupInfo {
  autoBackup?: unknown;
  syncFolder?: unknown;
  count?: unknown;
  lastBackup?: unknown;
  backups?: unknown;
  [key: string]: unknown;
}

/** What a failed reload shows: automatic backups on, no backups, no sync folder. */
export const fallbackBackupInfo: BackupInfo = { autoBackup: true, syncFolder: '', count: 0, backups: [] };

export interface ObjectStoreFields {
  r2Bucket: string;
  r2AccountId: string;
  r2KeyId: string;
  r2Secret: string;
}

export type MailSecurity = 'starttls' | 'ssl' | 'none';

export interface MailForm {
  enabled: boolean;
  host: string;
  port: number;
  user: string;
  pass: string;
  from: string;
  to: string;
  tls: string;
}

export const emptyObjectStore: ObjectStoreFields = { r2Bucket: '', r2AccountId: '', r2KeyId: '', r2Secret: '' };

export const emptyMailForm: MailForm = {
  enabled: false,
  host: '',
  port: 587,
  user: '',
  pass: '',
  from: '',
  to: '',
  tls: 'starttls',
};

/** The form fields one reply fills. */
export interface FilledForm {
  syncFolder: string;
  objectStore: ObjectStoreFields;
  mail: MailForm;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** Parses a reply: null when it is not JSON text of an object. */
export function parseBackupInfo(reply: unknown): BackupInfo | null {
  if (typeof reply !== 'string') return null;
  try {
    const parsed: unknown = JSON.parse(reply);
    return parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as BackupInfo) : null;
  } catch {
    return null;
  }
}

export function formFromBackupInfo(info: BackupInfo): FilledForm {
  return {
    syncFolder: text(info.syncFolder),
    objectStore: {
      r2Bucket: text(info.r2Bucket),
      r2AccountId: text(info.r2AccountId),
      r2KeyId: text(info.r2KeyId),
      r2Secret: text(info.r2Secret),
    },
    mail: {
      enabled: Boolean(info.emailEnabled),
      host: text(info.smtpHost),
      port: typeof info.smtpPort === 'number' && info.smtpPort ? info.smtpPort : 587,
      user: text(info.smtpUser),
      pass: text(info.smtpPass),
      from: text(info.emailFrom),
      to: text(info.emailTo),
      tls: text(info.emailTls) || 'starttls',
    },
  };
}

/**
 * Whether a password field may go back to the native side. A stored password reaches the
 * form only through a reply; until one has filled it, an empty field means "not read", not
 * "erase", so it is left out (and the stored one kept) unless the user typed in it.
 */
export interface PasswordState {
  filled: boolean;
  typed: boolean;
}

const sendsPassword = (state: PasswordState) => state.filled || state.typed;

/** The six keys of "Test & Save R2" and "Apply folder sync". */
export function objectStorePatch(
  info: BackupInfo | null,
  syncFolder: string,
  fields: ObjectStoreFields,
  secret: PasswordState,
): Record<string, unknown> {
  const patch: Record<string, unknown> = {
    autoBackup: Boolean(info?.autoBackup),
    syncFolder,
    r2Bucket: fields.r2Bucket,
    r2AccountId: fields.r2AccountId,
    r2KeyId: fields.r2KeyId,
  };
  if (sendsPassword(secret)) patch.r2Secret = fields.r2Secret;
  return patch;
}

/** The eight keys of "Send test email" and "Save email settings". */
export function mailPatch(form: MailForm, pass: PasswordState): Record<string, unknown> {
  const patch: Record<string, unknown> = {
    emailEnabled: Boolean(form.enabled),
    smtpHost: form.host,
    smtpPort: Number(form.port) || 587,
    smtpUser: form.user,
  };
  if (sendsPassword(pass)) patch.smtpPass = form.pass;
  patch.emailFrom = form.from;
  patch.emailTo = form.to;
  patch.emailTls = form.tls;
  return patch;
}

/** The port box's keystroke rule: the text's number, or 587. */
export function mailPort(textValue: string): number {
  return Number(textValue) || 587;
}

/** A listed backup's short name: its first "brevlin-backup-" and first ".db" removed. */
export function backupLabel(name: string): string {
  return name.replace('brevlin-backup-', '').replace('.db', '');
}

export function backupList(info: BackupInfo): BackupEntry[] {
  if (!Array.isArray(info.backups)) return [];
  return info.backups.filter(
    (entry): entry is BackupEntry => entry !== null && typeof entry === 'object' && typeof (entry as BackupEntry).name === 'string',
  );
}

/** "{count} backups · last: {lastBackup}", "never" without a last backup. */
export function backupCountLine(info: BackupInfo): string {
  const last = info.lastBackup === null || info.lastBackup === undefined ? 'never' : String(info.lastBackup);
  return `${String(info.count ?? 0)} backups · last: ${last}`;
}

/** The first `limit` characters of an error's text after a fixed prefix. */
export function failureToast(prefix: string, errorText: string, limit: number): string {
  return prefix + errorText.slice(0, limit);
}
