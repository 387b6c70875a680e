import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { personaBySlug } from '../model/personas';
import { getDataSet } from '../model/store';
import { blobText } from '../model/testing/blobText';
import { installFakeBridge, type FakeBridge, type FakeHandlers } from '../model/testing/fakeBridge';
import { dataSet } from '../model/testing/builders';
import { useDataSet } from '../model/useDataSet';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { pageReload } from './pageReload';
import { SettingsView } from './SettingsView';

const harness = useViewHarness();
let bridge: FakeBridge | null = null;

afterEach(() => {
  bridge?.uninstall();
  bridge = null;
  vi.restoreAllMocks();
});

function Root() {
  const [db, mutate] = useDataSet();
  const slug = typeof db.settings.persona === 'string' ? db.settings.persona : undefined;
  return <SettingsView db={db} mutate={mutate} persona={personaBySlug(slug)} />;
}

const settled = () => act(async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
});

async function mount(handlers?: FakeHandlers, options?: Parameters<typeof installFakeBridge>[1]) {
  if (handlers) bridge = installFakeBridge(handlers, options);
  render(<Root />);
  // The cards under the first screen follow in the frame after the first.
  await screen.findByRole('button', { name: 'Check for updates' });
  await settled();
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const stored = () => getDataSet().settings;

function typeKeys(input: HTMLInputElement, text: string) {
  fireEvent.focus(input);
  fireEvent.change(input, { target: { value: '' } });
  let typed = '';
  for (const key of text) {
    typed += key;
    fireEvent.change(input, { target: { value: typed } });
  }
}

const storedInfo = {
  autoBackup: true,
  syncFolder: '/home/me/Nextcloud/brevlin',
  count: 0,
  backups: [],
  r2Bucket: 'b',
  r2AccountId: 'acc',
  r2KeyId: 'key',
  r2Secret: 'stored-secret',
  emailEnabled: true,
  smtpHost: 'smtp.example.com',
  smtpPort: 0,
  smtpUser: 'me',
  smtpPass: 'stored-pass',
  emailFrom: 'me@example.com',
  emailTo: 'you@example.com',
  emailTls: '',
};

describe('SettingsView: data-set fields', () => {
  it('draws the first two rows of cards at once and the cards under them in the frame after its first', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
    try {
      harness.seed(dataSet());
      render(<Root />);
      expect(screen.getByLabelText(/Passive timeline/)).toBeTruthy();
      expect(screen.queryByRole('button', { name: 'Check for updates' })).toBeNull();
      expect(screen.queryByText('Email alerts run in the desktop app only.')).toBeNull();
      // A frame comes every 16 ms of the fake clock: the rest follows when the second begins.
      await act(() => vi.advanceTimersByTimeAsync(40));
      expect(screen.getByRole('button', { name: 'Check for updates' })).toBeTruthy();
      expect(screen.getByText('Email alerts run in the desktop app only.')).toBeTruthy();
    } finally {
      vi.useRealTimers();
    }
  });

  it('keeps what is typed key by key and shows the stored value once the focus leaves', async () => {
    harness.seed(dataSet());
    await mount();
    const tax = field('Default tax %');
    typeKeys(tax, '12.5');
    expect(tax.value).toBe('12.5');
    expect(stored().taxRate).toBe(12.5);

    const idle = field('Idle detection after (minutes)');
    typeKeys(idle, '0');
    expect(stored().idleMinutes).toBe(10);
    expect(idle.value).toBe('0');
    fireEvent.blur(idle);
    expect(idle.value).toBe('10');

    fireEvent.focus(field('Payment due (days)'));
    fireEvent.change(field('Payment due (days)'), { target: { value: '-5' } });
    expect(stored().dueDays).toBe(0);
    const taxField = field('Default tax %');
    fireEvent.focus(taxField);
    fireEvent.change(taxField, { target: { value: 'abc' } });
    expect(stored().taxRate).toBe(12.5);
    fireEvent.blur(taxField);
    expect(taxField.value).toBe('12.5');
    expect(harness.toasts).toEqual(['Default tax %: "abc" is not a number. Type digits with one decimal point or comma, like 92.50.']);
    fireEvent.change(field('Idle detection after (minutes)'), { target: { value: '0.5' } });
    expect(stored().idleMinutes).toBe(1);
  });

  it.each([
    ['Default tax %', 'taxRate'],
    ['Round time to minutes on invoices (0 = quarter-hour)', 'roundMinutes'],
    ['Lock entries older than (days, 0 = never)', 'lockAfterDays'],
    ['Daily goal (hours, 0 = off)', 'dailyGoalHours'],
  ] as const)('refuses a negative in "%s", shows the stored value again and says why', async (label, key) => {
    harness.seed(dataSet({ settings: { ...dataSet().settings, [key]: 6 } }));
    await mount();
    const input = field(label);
    fireEvent.focus(input);
    fireEvent.change(input, { target: { value: '-3' } });
    expect(input.value).toBe('-3');
    expect(stored()[key]).toBe(6);
    fireEvent.blur(input);
    expect(input.value).toBe('6');
    expect(harness.toasts).toEqual([`${label} can't be negative.`]);
  });

  it('shows the interval only while the timeline is on, clamping what it stores', async () => {
    harness.seed(dataSet({ settings: { ...dataSet().settings, timelineEnabled: false, timelineIntervalSec: 30 } }));
    await mount();
    expect(screen.queryByLabelText('Sample every (seconds, 10-60)')).toBeNull();
    fireEvent.click(screen.getByLabelText(/Passive timeline/));
    const interval = field('Sample every (seconds, 10-60)');
    expect(interval.value).toBe('30');
    typeKeys(interval, '3');
    expect(stored().timelineIntervalSec).toBe(10);
    typeKeys(interval, '90');
    expect(stored().timelineIntervalSec).toBe(60);
    fireEvent.blur(interval);
    expect(interval.value).toBe('60');
    fireEvent.click(screen.getByLabelText(/Passive timeline/));
    expect(stored().timelineIntervalSec).toBe(60);
  });

  it('writes text fields as typed, the next number padded, and switches persona with its preset', async () => {
    harness.seed(dataSet({ settings: { ...dataSet().settings, nextInvoiceNumber: 7 } }));
    await mount();
    fireEvent.change(field('Name'), { target: { value: 'Acme Studio' } });
    fireEvent.change(field('Tax type — Xero\'s exact name (differs by country)'), { target: { value: 'No VAT' } });
    fireEvent.change(field('Date format in your Xero org'), { target: { value: 'YYYY-MM-DD' } });
    expect(stored()).toMatchObject({ businessName: 'Acme Studio', xeroTaxType: 'No VAT', xeroDateFormat: 'YYYY-MM-DD' });
    expect(screen.getByText('0007')).toBeTruthy();
    const law = personaBySlug('law-firms');
    fireEvent.change(screen.getByLabelText(/speaks your language/), { target: { value: law.slug } });
    expect(stored().persona).toBe(law.slug);
    expect(stored().roundMinutes).toBe(law.settings?.roundMinutes ?? 0);
  });
});

describe('SettingsView without the desktop app', () => {
  it('shows the backups card loading for good, the mail note and the update toast', async () => {
    harness.seed(dataSet());
    await mount();
    expect(screen.getByText('Loading…')).toBeTruthy();
    expect(screen.getByText('Email alerts run in the desktop app only.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Check for updates' }));
    expect(harness.toasts).toEqual(['Updates available only in the desktop app.']);
  });
});

describe('SettingsView: native settings', () => {
  it('fills the form from the reply and sends the stored passwords back with their group', async () => {
    harness.seed(dataSet());
    await mount({ backup_info: () => JSON.stringify(storedInfo), save_meta: () => null, send_test_email: () => 'Test email sent.' });
    expect(field('Port').value).toBe('587');
    expect(field('Security').value).toBe('starttls');
    expect(screen.getByRole('button', { name: 'Test & Save R2' })).not.toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('button', { name: 'Send test email' }));
    await settled();
    expect(JSON.parse(bridge!.callsOf('save_meta')[0]!.data)).toMatchObject({ smtpPass: 'stored-pass', smtpPort: 587 });
    expect(harness.toasts).toEqual(['Test email sent.']);
    expect(bridge!.callsOf('backup_info')).toHaveLength(2);
  });

  it('never sends an empty password over a stored one when the reply failed', async () => {
    harness.seed(dataSet());
    await mount({
      backup_info: () => {
        throw 'database is locked';
      },
      save_meta: () => null,
    });
    expect(screen.getByText('0 backups · last: never')).toBeTruthy();
    fireEvent.change(field('SMTP host'), { target: { value: 'smtp.example.com' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save email settings' }));
    await settled();
    expect(JSON.parse(bridge!.callsOf('save_meta')[0]!.data)).not.toHaveProperty('smtpPass');
    fireEvent.click(screen.getByRole('button', { name: 'Apply folder sync' }));
    await settled();
    expect(JSON.parse(bridge!.callsOf('save_meta')[1]!.data)).not.toHaveProperty('r2Secret');
    fireEvent.change(field('Password'), { target: { value: 'typed' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save email settings' }));
    await settled();
    expect(JSON.parse(bridge!.callsOf('save_meta')[2]!.data)).toHaveProperty('smtpPass', 'typed');
  });

  it('keeps Test & Save R2 off until all four fields hold text, and cuts a failure to 120 characters', async () => {
    harness.seed(dataSet());
    await mount({
      backup_info: () => JSON.stringify({ ...storedInfo, r2Secret: '' }),
      save_meta: () => null,
      test_r2: () => {
        throw 'R2 PUT 403: ' + 'x'.repeat(200);
      },
    });
    const button = screen.getByRole('button', { name: 'Test & Save R2' }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    fireEvent.change(field('Secret Access Key'), { target: { value: 's' } });
    expect(button.disabled).toBe(false);
    fireEvent.click(button);
    expect(screen.getByRole('button', { name: 'Testing…' })).toHaveProperty('disabled', true);
    await settled();
    expect(harness.toasts).toEqual([('R2 test failed: ' + 'R2 PUT 403: ' + 'x'.repeat(200)).slice(0, 16 + 120)]);
    expect(JSON.parse(bridge!.callsOf('save_meta')[0]!.data)).toMatchObject({ r2Secret: 's', syncFolder: storedInfo.syncFolder });
  });

  it('the tick box saves the folder last read, not the edited field', async () => {
    harness.seed(dataSet());
    await mount({ backup_info: () => JSON.stringify(storedInfo), save_meta: () => null });
    fireEvent.change(screen.getByLabelText(/Sync folder/), { target: { value: '/elsewhere' } });
    fireEvent.click(screen.getByLabelText(/Auto-backup on launch/));
    await settled();
    expect(bridge!.callsOf('save_meta')[0]!.data).toBe(JSON.stringify({ autoBackup: false, syncFolder: storedInfo.syncFolder }));
    expect(field('Sync folder (Nextcloud / Dropbox path — latest DB mirrors here on every save)').value).toBe(storedInfo.syncFolder);
  });

  it('lists five of seven backups and restores one only after the confirmation', async () => {
    const backups = Array.from({ length: 7 }, (_, i) => ({ name: `brevlin-backup-${1700000007 - i}.db`, modified: 0 }));
    let fail = true;
    harness.seed(dataSet());
    const reload = vi.spyOn(pageReload, 'reload').mockImplementation(() => undefined);
    await mount({
      backup_info: () => JSON.stringify({ ...storedInfo, count: 7, lastBackup: backups[0]!.name, backups }),
      restore_backup: () => {
        if (fail) throw 'no such backup';
        return null;
      },
    });
    expect(screen.getByText(`7 backups · last: ${backups[0]!.name}`)).toBeTruthy();
    expect(screen.getAllByRole('button', { name: 'Restore' })).toHaveLength(5);
    fireEvent.click(screen.getAllByRole('button', { name: 'Restore' })[0]!);
    fireEvent.click(screen.getAllByRole('button', { name: 'Restore' })[1]!);
    const row = screen.getByText('1700000005').parentElement!;
    expect(within(row).getByRole('button', { name: 'Confirm overwrite' })).toBeTruthy();
    expect(screen.getAllByRole('button', { name: 'Confirm overwrite' })).toHaveLength(1);

    fireEvent.click(within(row).getByRole('button', { name: 'Confirm overwrite' }));
    await settled();
    expect(reload).not.toHaveBeenCalled();
    expect(within(row).getByRole('button', { name: 'Confirm overwrite' })).toBeTruthy();
    fail = false;
    fireEvent.click(within(row).getByRole('button', { name: 'Confirm overwrite' }));
    await settled();
    expect(bridge!.callsOf('restore_backup')).toEqual([{ name: 'brevlin-backup-1700000005.db' }, { name: 'brevlin-backup-1700000005.db' }]);
    expect(reload).toHaveBeenCalledTimes(1);
    expect(harness.toasts).toEqual([]);
  });

  it('backs up now, opens the folder and the help pages, ignoring their failures', async () => {
    harness.seed(dataSet());
    await mount({
      backup_info: () => JSON.stringify(storedInfo),
      backup_now: () => 'brevlin-backup-1.db',
      open_backups: () => {
        throw 'no opener';
      },
      open_help_page: () => {
        throw 'no opener';
      },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Back up now' }));
    fireEvent.click(screen.getByRole('button', { name: 'Open folder' }));
    fireEvent.click(screen.getByRole('button', { name: 'Step-by-step setup guide' }));
    fireEvent.click(screen.getByRole('button', { name: 'Guide to importing into Xero' }));
    await settled();
    expect(harness.toasts).toEqual(['Backup created.']);
    expect(bridge!.callsOf('open_help_page')).toEqual([{ topic: 'email-alerts' }, { topic: 'xero-csv' }]);
    expect(bridge!.callsOf('backup_info')).toHaveLength(2);
  });

  it.each([
    ['succeeds', true],
    ['fails', false],
  ])('keeps Back up now off while its backup runs, and on again once it %s', async (_, succeeds) => {
    harness.seed(dataSet());
    let finish: () => void = () => undefined;
    await mount({
      backup_info: () => JSON.stringify(storedInfo),
      backup_now: () =>
        new Promise<string>((resolve, reject) => {
          finish = () => (succeeds ? resolve('brevlin-backup-1.db') : reject('No space left on device (os error 28)'));
        }),
    });
    const button = screen.getByRole('button', { name: 'Back up now' }) as HTMLButtonElement;
    fireEvent.click(button);
    await settled();
    expect(button.disabled).toBe(true);
    fireEvent.click(button);
    expect(bridge!.callsOf('backup_now')).toHaveLength(1);
    finish();
    await settled();
    expect(button.disabled).toBe(false);
    expect(harness.toasts).toEqual(succeeds ? ['Backup created.'] : []);
  });

  it('cuts a test mail failure to 140 characters and says where alerts go', async () => {
    harness.seed(dataSet());
    await mount({
      backup_info: () => JSON.stringify(storedInfo),
      save_meta: () => null,
      send_test_email: () => {
        throw 'SMTP: ' + 'y'.repeat(300);
      },
    });
    expect(screen.getByText('Alerts will email you@example.com')).toBeTruthy();
    fireEvent.click(screen.getByLabelText(/Email me when a project crosses/));
    expect(screen.getByText('Alerts are off')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Send test email' }));
    expect(screen.getByRole('button', { name: 'Sending…' })).toHaveProperty('disabled', true);
    await settled();
    expect(harness.toasts).toEqual([('Email test failed: SMTP: ' + 'y'.repeat(300)).slice(0, 19 + 140)]);
    fireEvent.change(field('SMTP host'), { target: { value: '' } });
    expect(screen.getByRole('button', { name: 'Send test email' })).toHaveProperty('disabled', true);
  });
});

describe('SettingsView: activity, updates and export', () => {
  it('clears the log only after the confirmation', async () => {
    harness.seed(dataSet({ activity: [{ id: 'a1', ts: new Date(2024, 2, 5, 9, 7).getTime(), kind: 'email', detail: 'Sent' }] }));
    await mount();
    expect(screen.getByText('1 entry kept')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Clear log' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(getDataSet().activity).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: 'Clear log' }));
    fireEvent.click(screen.getByRole('button', { name: 'Confirm clear' }));
    expect(getDataSet().activity).toEqual([]);
    expect(screen.getByText('Nothing logged yet.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Clear log' })).toBeNull();
    expect(harness.toasts).toEqual(['Activity log cleared.']);
  });

  it('installs a found update and relaunches', async () => {
    const downloadAndInstall = vi.fn(() => Promise.resolve());
    const onRelaunch = vi.fn();
    harness.seed(dataSet());
    await mount({ backup_info: () => JSON.stringify(storedInfo) }, { update: { version: '1.2.3', downloadAndInstall }, onRelaunch });
    fireEvent.click(screen.getByRole('button', { name: 'Check for updates' }));
    await settled();
    expect(harness.toasts).toEqual(['Checking for updates…', 'Update 1.2.3 found — downloading…']);
    expect(downloadAndInstall).toHaveBeenCalledTimes(1);
    expect(onRelaunch).toHaveBeenCalledTimes(1);
  });

  it('exports the whole set as indented JSON, and copies it compact', async () => {
    const db = dataSet({ settings: { ...dataSet().settings, businessName: 'Acme' } });
    harness.seed(db);
    await mount();
    const blobs: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => {
      blobs.push(blob);
      return 'blob:x';
    });
    URL.revokeObjectURL = vi.fn();
    const clicked = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      expect(this.download).toBe('brevlin-backup.json');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Export backup .json' }));
    await settled();
    expect(clicked).toHaveBeenCalledTimes(1);
    expect(blobs[0]!.type).toBe('application/json');
    expect(await blobText(blobs[0]!)).toBe(JSON.stringify(getDataSet(), null, 2));
    expect(harness.toasts).toEqual(['Backup downloaded. Saved as brevlin-backup.json.']);

    const writeText = vi.fn((_: string) => Promise.reject(new Error('denied')));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    fireEvent.click(screen.getByRole('button', { name: 'Copy to clipboard' }));
    await settled();
    expect(writeText).toHaveBeenCalledWith(JSON.stringify(getDataSet()));
    expect(harness.toasts).toEqual(['Backup downloaded. Saved as brevlin-backup.json.', 'Clipboard unavailable in this context.']);

    URL.createObjectURL = vi.fn(() => {
      throw new Error('blocked');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Export backup .json' }));
    await settled();
    expect(harness.toasts.at(-1)).toBe('Download blocked here — use Copy instead.');
  });
});
