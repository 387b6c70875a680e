// The settings view's native-settings state: the last `backup_info` reply, the form fields
// it fills, and the actions that write them back through `save_meta`. Page thread only.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorText, invokeNative } from '../model/bridge';
import { restoreBackupAndReload } from '../model/store';
import { showToast } from '../model/toast';
import {
  emptyMailForm,
  emptyObjectStore,
  failureToast,
  fallbackBackupInfo,
  formFromBackupInfo,
  mailPatch,
  objectStorePatch,
  parseBackupInfo,
  type BackupInfo,
  type MailForm,
  type ObjectStoreFields,
} from './backupInfo';
import { pageReload } from './pageReload';

export interface NativeSettings {
  info: BackupInfo | null;
  syncFolder: string;
  setSyncFolder: (text: string) => void;
  objectStore: ObjectStoreFields;
  setObjectStore: (field: keyof ObjectStoreFields, text: string) => void;
  mail: MailForm;
  setMail: (change: Partial<MailForm>) => void;
  r2Running: boolean;
  mailRunning: boolean;
  backupRunning: boolean;
  confirmRestore: string | null;
  setConfirmRestore: (name: string | null) => void;
  reloadBackupInfo: () => Promise<void>;
  setAutoBackup: (on: boolean) => Promise<void>;
  testAndSaveObjectStore: () => Promise<void>;
  applyFolderSync: () => Promise<void>;
  backUpNow: () => Promise<void>;
  openBackupsFolder: () => void;
  restoreBackup: (name: string) => Promise<void>;
  sendTestEmail: () => Promise<void>;
  saveEmailSettings: () => Promise<void>;
}

const saveMeta = (patch: Record<string, unknown>) => invokeNative('save_meta', { data: JSON.stringify(patch) });

export function useNativeSettings(native: boolean): NativeSettings {
  const [info, setInfo] = useState<BackupInfo | null>(null);
  const [syncFolder, setSyncFolder] = useState('');
  const [objectStore, setObjectStoreState] = useState<ObjectStoreFields>(emptyObjectStore);
  const [mail, setMailState] = useState<MailForm>(emptyMailForm);
  const [r2Running, setR2Running] = useState(false);
  const [mailRunning, setMailRunning] = useState(false);
  const [backupRunning, setBackupRunning] = useState(false);
  const [confirmRestore, setConfirmRestore] = useState<string | null>(null);
  // Whether a reply has filled the form, and whether the user typed into a password field
  // since: only then does a save send that field (see PasswordState).
  const [filled, setFilled] = useState(false);
  const [typedSecret, setTypedSecret] = useState(false);
  const [typedPass, setTypedPass] = useState(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const reloadBackupInfo = useCallback(async () => {
    if (!native) return;
    let parsed: BackupInfo | null = null;
    try {
      parsed = parseBackupInfo(await invokeNative('backup_info'));
    } catch {
      parsed = null;
    }
    if (!mounted.current) return;
    if (!parsed) {
      setInfo(fallbackBackupInfo);
      return;
    }
    const form = formFromBackupInfo(parsed);
    setInfo(parsed);
    setSyncFolder(form.syncFolder);
    setObjectStoreState(form.objectStore);
    setMailState(form.mail);
    setFilled(true);
    setTypedSecret(false);
    setTypedPass(false);
  }, [native]);

  useEffect(() => {
    void reloadBackupInfo();
  }, [reloadBackupInfo]);

  const setObjectStore = (field: keyof ObjectStoreFields, text: string) => {
    if (field === 'r2Secret') setTypedSecret(true);
    setObjectStoreState((fields) => ({ ...fields, [field]: text }));
  };
  const setMail = (change: Partial<MailForm>) => {
    if ('pass' in change) setTypedPass(true);
    setMailState((form) => ({ ...form, ...change }));
  };

  const storePatch = () => objectStorePatch(info, syncFolder, objectStore, { filled, typed: typedSecret });
  const emailPatch = () => mailPatch(mail, { filled, typed: typedPass });

  const setAutoBackup = async (on: boolean) => {
    await saveMeta({ autoBackup: on, syncFolder: info?.syncFolder });
    await reloadBackupInfo();
  };

  // Saves a group, runs its test and toasts the outcome; the running flag keeps the button
  // off meanwhile, and the reload shows what was stored whatever happened.
  const saveAndTest = async (
    setRunning: (running: boolean) => void,
    patch: Record<string, unknown>,
    test: () => Promise<unknown>,
    failurePrefix: string,
    limit: number,
  ) => {
    setRunning(true);
    try {
      await saveMeta(patch);
      showToast(String(await test()));
    } catch (error) {
      showToast(failureToast(failurePrefix, errorText(error), limit));
    }
    if (mounted.current) setRunning(false);
    await reloadBackupInfo();
  };

  const testAndSaveObjectStore = () =>
    saveAndTest(setR2Running, storePatch(), () => invokeNative('test_r2'), 'R2 test failed: ', 120);

  const applyFolderSync = async () => {
    await saveMeta(storePatch());
    await reloadBackupInfo();
    showToast('Sync settings saved.');
  };

  // The button stays off while its backup runs, so quick presses start no second copy.
  const backUpNow = async () => {
    setBackupRunning(true);
    try {
      await invokeNative('backup_now');
    } finally {
      if (mounted.current) setBackupRunning(false);
    }
    await reloadBackupInfo();
    showToast('Backup created.');
  };

  const openBackupsFolder = () => {
    invokeNative('open_backups').catch(() => undefined);
  };

  const sendTestEmail = () =>
    saveAndTest(setMailRunning, emailPatch(), () => invokeNative('send_test_email'), 'Email test failed: ', 140);

  const saveEmailSettings = async () => {
    await saveMeta(emailPatch());
    await reloadBackupInfo();
    showToast('Email settings saved.');
  };

  // These actions stop at the first failing call and show nothing (a failed restore keeps
  // its confirmation buttons).
  const quietly =
    <A extends unknown[]>(action: (...args: A) => Promise<void>) =>
    (...args: A) =>
      action(...args).catch(() => undefined);

  return {
    info,
    syncFolder,
    setSyncFolder,
    objectStore,
    setObjectStore,
    mail,
    setMail,
    r2Running,
    mailRunning,
    backupRunning,
    confirmRestore,
    setConfirmRestore,
    reloadBackupInfo,
    setAutoBackup: quietly(setAutoBackup),
    testAndSaveObjectStore,
    applyFolderSync: quietly(applyFolderSync),
    backUpNow: quietly(backUpNow),
    openBackupsFolder,
    restoreBackup: quietly((name: string) => restoreBackupAndReload(name, () => pageReload.reload())),
    sendTestEmail,
    saveEmailSettings: quietly(saveEmailSettings),
  };
}
