// Its own file: the store remembers a successful load for the life of the module.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../model/testing/fakeBridge';
import { AppRoot } from './AppRoot';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

it('shows the load error, offers the backups folder and never saves over the file', async () => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.stubGlobal('fetch', vi.fn(() => Promise.reject(new Error('offline'))));
  const fake = installFakeBridge({
    load_db: () => {
      throw 'file is not a database';
    },
    update_tray: () => null,
    backup_info: () => '{}',
    open_backups: () => {
      throw 'no file manager';
    },
  });
  render(<AppRoot />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
  expect(screen.getByRole('heading', { name: 'Could not read timesheet.db' })).toBeTruthy();
  expect(screen.getByText('file is not a database')).toBeTruthy();
  fireEvent.click(screen.getByRole('button', { name: 'Open backups folder' }));
  expect(fake.callsOf('open_backups')).toHaveLength(1);
  act(() => {
    window.dispatchEvent(new Event('pagehide'));
    window.dispatchEvent(new Event('focus'));
  });
  await act(async () => {
    await vi.advanceTimersByTimeAsync(5_000);
  });
  // Neither a save nor a reload happened: load_db ran once, save_db never.
  expect(fake.calls.map((c) => c.name).filter((n) => n === 'load_db' || n === 'save_db')).toEqual(['load_db']);
  fake.uninstall();
  vi.unstubAllGlobals();
});
