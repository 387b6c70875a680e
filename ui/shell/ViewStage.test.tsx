// Today and the entries list stay in the page while the user moves between them; each visit
// must still behave as a view drawn anew.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getDataSet, mutateDataSet } from '../model/store';
import { client, dataSet, entry, project } from '../model/testing/builders';
import { AppRoot } from './AppRoot';

const start = new Date(2026, 5, 10, 10, 0, 0).getTime();

async function mount(): Promise<void> {
  const db = dataSet({
    clients: [client({ id: 'c1', name: 'Acme' })],
    projects: [project({ id: 'p1', name: 'Site' }), project({ id: 'p2', name: 'Shop' })],
    entries: [entry({ id: 'e1', note: 'first draft', startedAt: start - 86_400_000 })],
    settings: { ...dataSet().settings, onboarded: true },
  });
  localStorage.setItem('brevlin-db-v1', JSON.stringify(db));
  render(<AppRoot />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}

function go(digit: string): void {
  act(() => {
    fireEvent.keyDown(window, { key: digit, ctrlKey: true });
  });
}

const hidden = () => [...document.querySelectorAll('.kept-hidden h1')].map((h) => h.textContent);

beforeEach(() => {
  vi.useFakeTimers({ now: start });
  localStorage.clear();
  window.location.hash = '';
  vi.stubGlobal('fetch', vi.fn(() => Promise.reject(new Error('offline'))));
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('kept views', () => {
  it('keeps the other of Today and the entries list in the page, out of reach of assistive technology, until another view opens', async () => {
    await mount();
    go('2');
    expect(screen.getByRole('heading', { name: 'Time Entries' })).toBeTruthy();
    expect(screen.queryByRole('heading', { name: 'Today' })).toBeNull();
    expect(hidden()).toEqual(['Today']);
    go('1');
    expect(screen.getByRole('heading', { name: 'Today' })).toBeTruthy();
    expect(hidden()).toEqual(['Time Entries']);
    go('3');
    expect(hidden()).toEqual([]);
    expect(screen.queryByRole('heading', { name: 'Today' })).toBeNull();
  });

  it('starts each visit afresh: typed texts and choices go, a note changed meanwhile shows', async () => {
    await mount();
    fireEvent.change(screen.getByRole('combobox', { name: 'Note' }), { target: { value: 'half typed' } });
    fireEvent.change(screen.getByRole('combobox', { name: 'Project' }), { target: { value: 'p2' } });
    go('2');
    fireEvent.change(screen.getByRole('textbox', { name: 'Hours' }), { target: { value: '2' } });
    expect((screen.getByRole('textbox', { name: 'Note of first draft' }) as HTMLInputElement).value).toBe('first draft');
    go('1');
    expect((screen.getByRole('combobox', { name: 'Note' }) as HTMLInputElement).value).toBe('');
    expect((screen.getByRole('combobox', { name: 'Project' }) as HTMLSelectElement).value).toBe('p1');
    act(() =>
      mutateDataSet((draft) => {
        draft.entries[0]!.note = 'final draft';
      }),
    );
    go('2');
    expect((screen.getByRole('textbox', { name: 'Hours' }) as HTMLInputElement).value).toBe('');
    expect((screen.getByRole('textbox', { name: 'Note of final draft' }) as HTMLInputElement).value).toBe('final draft');
  });

  it('saves a note being edited when the list is left for Today', async () => {
    await mount();
    go('2');
    const note = screen.getByRole('textbox', { name: 'Note of first draft' }) as HTMLInputElement;
    act(() => note.focus());
    fireEvent.change(note, { target: { value: 'edited on the way out' } });
    go('1');
    expect(document.activeElement).not.toBe(note);
    expect(getDataSet().entries[0]!.note).toBe('edited on the way out');
  });
});

// The fade's first frame shows a view at opacity 0, and painting it there costs the engine as
// much as the rest of that frame; the next frame paints it as the fade goes on.
describe('a view fading in', () => {
  const unpainted = () => [...document.querySelectorAll('.fade-in')].map((box) => box.classList.contains('unpainted'));
  const frame = () => act(() => void vi.advanceTimersByTime(16));

  it('is left out of the painting of its first frame only, whether drawn anew or kept', async () => {
    await mount();
    for (const digit of ['3', '2', '1']) {
      go(digit);
      expect(unpainted()).toEqual([true]);
      frame();
      expect(unpainted()).toEqual([true]);
      frame();
      expect(unpainted()).toEqual([false]);
    }
  });
});
