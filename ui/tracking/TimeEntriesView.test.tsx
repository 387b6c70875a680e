import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { Profiler, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { personaBySlug } from '../model/personas';
import { client, dataSet, entry, project } from '../model/testing/builders';
import type { DataSet } from '../model/types';
import { useDataSet } from '../model/useDataSet';
import type { ContextMenuState } from '../shell/ContextMenu';
import { deleteWithUndo } from '../shell/undo';
import { useViewHarness } from './testing/viewHarness';
import { TimeEntriesView } from './TimeEntriesView';
import { footerStripPx } from '../shell/afterFirstFrame';

const harness = useViewHarness();
const hour = 3_600_000;
const day = 24 * hour;

interface Probe {
  selected: ReadonlySet<string>;
  menu: ContextMenuState | null;
  go: ReturnType<typeof vi.fn<(view: string) => void>>;
}

function Entries({ probe, search = '', initial = [] }: { probe: Probe; search?: string; initial?: string[] }) {
  const [db, mutate] = useDataSet();
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set(initial));
  const [focusedRow, setFocusedRow] = useState(-1);
  probe.selected = selected;
  return (
    <TimeEntriesView
      db={db}
      mutate={mutate}
      selected={selected}
      setSelected={setSelected}
      go={probe.go}
      del={deleteWithUndo}
      search={search}
      focusedRow={focusedRow}
      setFocusedRow={setFocusedRow}
      setCtxMenu={(menu) => {
        probe.menu = menu;
      }}
      persona={personaBySlug(db.settings.persona)}
    />
  );
}

function mount(db: DataSet, options: { search?: string; initial?: string[] } = {}): Probe {
  harness.seed(db);
  const probe: Probe = { selected: new Set(), menu: null, go: vi.fn<(view: string) => void>() };
  render(<Entries probe={probe} {...options} />);
  return probe;
}

const now = Date.now();
function fixture(): DataSet {
  return dataSet({
    settings: { ...dataSet().settings, lockAfterDays: 7 },
    clients: [client({ id: 'c1' })],
    projects: [project({ id: 'p1', name: 'Site', rate: 100 })],
    tasks: [{ id: 't1', projectId: 'p1', name: 'Design', archived: false }],
    entries: [
      entry({ id: 'e0', note: 'zero', startedAt: now - 1 * hour }),
      entry({ id: 'e1', note: 'billed', startedAt: now - 2 * hour, invoicedId: 'i1' }),
      entry({ id: 'e2', note: 'free', startedAt: now - 3 * hour, billable: false, taskId: 't1' }),
      entry({ id: 'e3', note: 'old', startedAt: now - 8 * day }),
      entry({ id: 'e4', note: 'four', startedAt: now - 4 * hour, tags: ['cli'] }),
    ],
  });
}

const box = (note: string) => screen.getByLabelText(`Select ${note}`) as HTMLInputElement;
const rowOf = (note: string) => box(note).closest('tr')!;

describe('TimeEntriesView rows', () => {
  it('draws each kind of entry as the lock rule says', () => {
    mount(fixture());
    const notes = screen.getAllByRole('checkbox').map((b) => b.getAttribute('aria-label'));
    expect(notes).toEqual(['Select zero', 'Select billed', 'Select free', 'Select four', 'Select old']);

    const open = rowOf('zero');
    expect(within(open).getByLabelText('Note of zero')).toBeTruthy();
    expect(within(open).getByTitle('Duplicate (starts now)')).toBeTruthy();
    expect(open.textContent).toContain('1:00');
    expect(open.textContent).toContain('₹100');
    expect(open.getAttribute('draggable')).toBe('true');

    for (const note of ['billed', 'old']) {
      const row = rowOf(note);
      expect(box(note).disabled).toBe(true);
      expect(within(row).queryByTitle('Duplicate (starts now)')).toBeNull();
      expect(within(row).queryByTitle('Delete entry')).toBeNull();
      expect(within(row).queryByRole('textbox')).toBeNull();
      expect(row.getAttribute('draggable')).toBe('false');
    }
    expect(within(rowOf('billed')).getByText('invoiced').className).toBe('stamp');
    expect(within(rowOf('free')).getByText('non-billable')).toBeTruthy();
    expect(rowOf('free').textContent).toContain(' · Design');
    expect(box('free').disabled).toBe(true);
    expect(within(rowOf('four')).getByText('cli').className).toBe('chip tag');
  });

  it('shows amounts in the client’s currency, else in the settings’ currency', () => {
    mount(
      dataSet({
        settings: { ...dataSet().settings, currency: '£' },
        clients: [client({ id: 'eu', currency: '€' }), client({ id: 'plain' })],
        projects: [
          project({ id: 'pe', clientId: 'eu', rate: 100 }),
          project({ id: 'pp', clientId: 'plain', rate: 10 }),
          project({ id: 'po', clientId: 'gone', rate: 1 }),
        ],
        entries: [
          entry({ id: 'a', projectId: 'pe', note: 'euro', startedAt: now - hour }),
          entry({ id: 'b', projectId: 'pp', note: 'plain', startedAt: now - 2 * hour }),
          entry({ id: 'c', projectId: 'po', note: 'orphan', startedAt: now - 3 * hour }),
        ],
      }),
    );
    expect(rowOf('euro').textContent).toContain('€100');
    expect(rowOf('plain').textContent).toContain('£10');
    expect(rowOf('orphan').textContent).toContain('£1');
  });

  it('says when there are no entries, but not when a search matches nothing', () => {
    mount(dataSet());
    expect(screen.getByText('No entries. Start a timer up top, or drag a CSV in.')).toBeTruthy();
    expect(screen.queryByText('＋ Log entry')).toBeNull();
  });

  it('narrows to the search text', () => {
    mount(fixture(), { search: 'CLI' });
    expect(screen.getAllByRole('checkbox').map((b) => b.getAttribute('aria-label'))).toEqual(['Select four']);
  });

  // A search that leaves a hundred-odd entries must not draw them all: each row is a checkbox,
  // a note field and buttons, and drawing a hundred of them takes several frames. The first
  // drawing holds no more rows of the list's 41 px than fill the window (jsdom lays out
  // nothing, so the list is at the window's top and the rows are never measured).
  it('first draws only the rows that fill the window once the list is longer than that', () => {
    const entries = Array.from({ length: 120 }, (_, i) => entry({ id: `e${i}`, projectId: 'p1', note: `n${i}`, startedAt: now - i * hour, endedAt: now - i * hour + hour }));
    mount(dataSet({ clients: [client({ id: 'c1' })], projects: [project({ id: 'p1', name: 'Site' })], entries }));
    const drawn = document.querySelectorAll('tr[data-row]').length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThanOrEqual(Math.ceil((window.innerHeight - footerStripPx) / 41) + 1);
  });

  // Each commit of the list is a frame of the browser's own: a keystroke that drew the field
  // first and the narrowed rows in a later commit made two frames before the rows showed.
  it('draws the narrowed list in the same commit as the keystroke', () => {
    harness.seed(fixture());
    const probe: Probe = { selected: new Set(), menu: null, go: vi.fn<(view: string) => void>() };
    const commits: string[][] = [];
    const notes = () => screen.getAllByRole('checkbox').map((b) => b.getAttribute('aria-label')!);
    const tree = (search: string) => (
      <Profiler id="entries" onRender={(_id, phase) => phase === 'update' && commits.push(notes())}>
        <Entries probe={probe} search={search} />
      </Profiler>
    );
    const { rerender } = render(tree(''));
    act(() => rerender(tree('CLI')));
    expect(commits).toEqual([['Select four']]);
  });

  // At the top of the list there is nothing above to draw ahead: the rows the list draws once
  // the reader scrolls (or a keystroke redraws them) are the ones in view and five below.
  it('draws the rows in view and five under them at the top of the list', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
    try {
      const entries = Array.from({ length: 120 }, (_, i) => entry({ id: `e${i}`, projectId: 'p1', note: `n${i}`, startedAt: now - i * hour, endedAt: now - i * hour + hour }));
      mount(dataSet({ clients: [client({ id: 'c1' })], projects: [project({ id: 'p1', name: 'Site' })], entries }));
      fireEvent.scroll(window);
      await act(() => vi.advanceTimersByTimeAsync(20));
      const drawn = document.querySelectorAll('tr[data-row]').length;
      expect(drawn).toBeGreaterThan(Math.ceil((window.innerHeight - footerStripPx) / 41));
      expect(drawn).toBeLessThanOrEqual(Math.ceil((window.innerHeight - footerStripPx) / 41) + 5);
    } finally {
      vi.useRealTimers();
    }
  });
  // A keystroke in the search redraws every drawn row with other entries: its frame holds only
  // the rows in view, and the five under them follow once that frame is on the screen.
  it('draws only the rows in view when a search changes the list, the rows under them a frame later', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
    try {
      const entries = Array.from({ length: 200 }, (_, i) => entry({ id: `e${i}`, projectId: 'p1', note: `n${i}`, startedAt: now - i * hour, endedAt: now - i * hour + hour }));
      harness.seed(dataSet({ clients: [client({ id: 'c1' })], projects: [project({ id: 'p1', name: 'Site' })], entries }));
      const probe: Probe = { selected: new Set(), menu: null, go: vi.fn<(view: string) => void>() };
      const { rerender } = render(<Entries probe={probe} />);
      fireEvent.scroll(window);
      await act(() => vi.advanceTimersByTimeAsync(20));
      const inView = Math.ceil((window.innerHeight - footerStripPx) / 41);
      const drawn = () => document.querySelectorAll('tr[data-row]').length;
      expect(drawn()).toBe(inView + 5);
      // "n1" leaves n1, n10 to n19 and n100 to n199: 111 entries, still a windowed list.
      rerender(<Entries probe={probe} search="n1" />);
      expect(drawn()).toBe(inView + 1);
      expect(screen.getByLabelText('Note of n1')).toBeTruthy();
      await act(() => vi.advanceTimersByTimeAsync(40));
      expect(drawn()).toBe(inView + 5);
      expect(screen.getByLabelText('Note of n1')).toBeTruthy();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('TimeEntriesView selection', () => {
  it('extends a range with Shift from the anchor, adding only selectable entries', () => {
    const probe = mount(fixture());
    fireEvent.click(box('zero'));
    expect([...probe.selected]).toEqual(['e0']);
    fireEvent.click(rowOf('four'), { shiftKey: true });
    expect([...probe.selected].sort()).toEqual(['e0', 'e4']);
    expect(screen.getByText('2 selected ·')).toBeTruthy();
    fireEvent.click(screen.getByText('Invoice selected Ctrl+I'));
    expect(probe.go).toHaveBeenCalledWith('builder');
  });

  it('counts a checkbox click once and toggles with Ctrl and Enter', () => {
    const probe = mount(fixture());
    fireEvent.click(box('four'), { shiftKey: true });
    expect([...probe.selected]).toEqual(['e4']);
    fireEvent.click(rowOf('four'), { ctrlKey: true });
    expect([...probe.selected]).toEqual([]);
    fireEvent.click(rowOf('zero'));
    expect([...probe.selected]).toEqual([]);
    fireEvent.keyDown(rowOf('zero'), { key: 'Enter' });
    expect([...probe.selected]).toEqual(['e0']);
    expect(rowOf('zero').className).toBe('row-selected');
    expect(rowOf('zero').getAttribute('aria-selected')).toBe('true');
  });

  it('lets a selection that became locked be taken out, and counts only what can be billed', () => {
    const probe = mount(fixture(), { initial: ['e3', 'e1', 'gone'] });
    expect(screen.getByText('1 selected ·')).toBeTruthy();
    fireEvent.contextMenu(rowOf('old'), { clientX: 5, clientY: 6 });
    expect(probe.menu!.items.map((i) => [i.label, Boolean(i.disabled)])).toEqual([
      ['Unselect', false],
      ['Duplicate (start now)', true],
      ['---', false],
      ['Delete entry', true],
    ]);
    act(() => probe.menu!.items[0]!.action!());
    expect([...probe.selected].sort()).toEqual(['e1', 'gone']);
  });

  it('disables the invoice button when nothing billable is selected', () => {
    mount(fixture(), { initial: ['e1'] });
    expect((screen.getByText('Invoice selected Ctrl+I') as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByText(/selected ·/)).toBeNull();
  });
});

describe('TimeEntriesView edits', () => {
  it('saves a changed note on leaving the field', () => {
    mount(fixture());
    const field = screen.getByLabelText('Note of zero');
    fireEvent.change(field, { target: { value: 'zero, edited ' } });
    fireEvent.keyDown(field, { key: 'Escape' });
    fireEvent.blur(field);
    expect(harness.current().entries[0]!.note).toBe('zero, edited ');
  });

  it('saves the note on Enter without toggling the row for invoicing', () => {
    const probe = mount(fixture());
    const field = screen.getByLabelText('Note of zero');
    field.focus();
    fireEvent.change(field, { target: { value: 'zero, edited' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(harness.current().entries[0]!.note).toBe('zero, edited');
    expect([...probe.selected]).toEqual([]);
  });

  it('duplicates to start now and deletes with undo from the button and the menu', () => {
    const probe = mount(fixture());
    const before = Date.now();
    fireEvent.click(within(rowOf('four')).getByTitle('Duplicate (starts now)'));
    const copy = harness.current().entries.at(-1)!;
    expect(copy).toMatchObject({ note: 'four', tags: ['cli'], invoicedId: null });
    expect(copy.startedAt).toBeGreaterThanOrEqual(before);
    expect(copy.endedAt - copy.startedAt).toBe(hour);

    fireEvent.click(within(rowOf('zero')).getByTitle('Delete entry'));
    expect(harness.current().entries.some((e) => e.id === 'e0')).toBe(false);
    expect(harness.details.at(-1)).toMatchObject({ msg: 'Delete entry' });

    fireEvent.contextMenu(rowOf('free'), { clientX: 1, clientY: 2 });
    expect(probe.menu).toMatchObject({ x: 1, y: 2 });
    act(() => probe.menu!.items[3]!.action!());
    expect(harness.current().entries.some((e) => e.id === 'e2')).toBe(false);
    expect(harness.details.at(-1)).toMatchObject({ msg: 'Deleted entry' });
  });

  it('offers an open entry for dragging by its id and refuses a locked one', () => {
    mount(fixture());
    const data = new Map<string, string>();
    const dataTransfer = { setData: (type: string, value: string) => data.set(type, value) };
    fireEvent.dragStart(rowOf('zero'), { dataTransfer });
    expect(data.get('text/plain')).toBe('e0');
    expect(rowOf('zero').style.opacity).toBe('0.5');
    fireEvent.dragEnd(rowOf('zero'));
    expect(rowOf('zero').style.opacity).toBe('');
    data.clear();
    const refused = fireEvent.dragStart(rowOf('old'), { dataTransfer });
    expect(refused).toBe(false);
    expect(data.size).toBe(0);
  });
});

describe('ManualEntryCard', () => {
  function card() {
    const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
    const set = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });
    return { field, set, log: () => fireEvent.click(screen.getByText('＋ Log entry')) };
  }

  it('logs hours on the chosen day at 09:00 and keeps project, date and tags', () => {
    const unlocked = fixture();
    mount({ ...unlocked, settings: { ...unlocked.settings, lockAfterDays: 0 } });
    const { field, set, log } = card();
    set('Date', '2024-03-05');
    set('Hours', '2');
    set('What did you do?', 'Review');
    set('Tags', 'a, b');
    log();
    const made = harness.current().entries.at(-1)!;
    expect(made).toMatchObject({ projectId: 'p1', note: 'Review', tags: ['a', 'b'], startedAt: new Date(2024, 2, 5, 9).getTime(), endedAt: new Date(2024, 2, 5, 11).getTime() });
    expect(harness.toasts.at(-1)).toBe('Logged 2h.');
    expect([field('Hours').value, field('What did you do?').value, field('Tags').value, field('Date').value]).toEqual(['', '', 'a, b', '2024-03-05']);
  });

  it('takes the focus from the note field when the view goes, so its suggestion list closes', () => {
    const unlocked = fixture();
    mount({ ...unlocked, settings: { ...unlocked.settings, lockAfterDays: 0 } });
    const { field, set } = card();
    const note = field('What did you do?');
    const left = vi.fn();
    note.addEventListener('blur', left);
    note.focus();
    set('Hours', '1');
    set('What did you do?', 'Review');
    fireEvent.keyDown(note, { key: 'Enter' });
    expect(harness.toasts.at(-1)).toBe('Logged 1h.');
    expect(left).not.toHaveBeenCalled();
    cleanup();
    expect(left).toHaveBeenCalledTimes(1);
  });

  it.each([
    [{ Hours: '0' }, 'Pick a project, add hours more than 0.'],
    [{ Hours: 'abc' }, 'Pick a project, add hours more than 0.'],
    [{ Hours: '1', Date: '' }, 'Pick a valid date for the entry.'],
    // Logged inside the lock period, it could never be deleted again.
    [{ Hours: '3', Date: '2024-03-05' }, 'Entries older than 7 days are locked. Pick a later date.'],
  ])('refuses %j', (fields, toast) => {
    mount(fixture());
    const { set, log } = card();
    for (const [label, value] of Object.entries(fields)) set(label, value);
    log();
    expect(harness.toasts).toEqual([toast]);
    expect(harness.current().entries).toHaveLength(5);
  });

  it('asks for a note when notes are required', () => {
    const db = fixture();
    mount({ ...db, settings: { ...db.settings, requireNote: true } });
    const { set, log } = card();
    set('Hours', '1');
    set('What did you do?', '   ');
    log();
    expect(harness.toasts).toEqual(['You want a note for each entry. Add one.']);
  });

  it('shows with only archived projects and refuses to log', () => {
    const db = fixture();
    mount({ ...db, projects: [{ ...db.projects[0]!, archived: true }] });
    const { field, set, log } = card();
    expect(field('Project').value).toBe('');
    set('Hours', '1');
    log();
    expect(harness.toasts).toEqual(['Pick a project, add hours more than 0.']);
  });

  it('offers the persona’s tag suggestions and its tag words', () => {
    const db = fixture();
    mount({ ...db, settings: { ...db.settings, persona: 'architecture' } });
    const tags = screen.getByLabelText('Tags') as HTMLInputElement;
    expect(tags.placeholder).toBe('Variation e.g. VO1, VO2');
    expect(tags.getAttribute('list')).toBe('brevlin-tag-suggestions');
    const options = document.getElementById('brevlin-tag-suggestions')!.querySelectorAll('option');
    expect([...options].map((o) => o.value)).toEqual(['VO1', 'VO2']);
  });

  it('offers the chosen project at once and the other projects in the frame after the first', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
    try {
      const projects = Array.from({ length: 30 }, (_, i) => project({ id: `p${i}`, name: `Project ${i}` }));
      mount(dataSet({ clients: [client({ id: 'c1' })], projects }));
      const select = screen.getByLabelText('Project') as HTMLSelectElement;
      const names = () => [...select.options].map((o) => o.text);
      expect(names()).toEqual(['Project 0']);
      expect(select.value).toBe('p0');
      // A frame comes every 16 ms of the fake clock: the rest follows when the second begins.
      await act(() => vi.advanceTimersByTimeAsync(40));
      expect(names()).toEqual(projects.map((p) => p.name));
      expect(select.value).toBe('p0');
    } finally {
      vi.useRealTimers();
    }
  });

  it('suggests the last distinct notes of the chosen project', () => {
    mount(fixture());
    const options = document.getElementById('notes-manual')!.querySelectorAll('option');
    expect([...options].map((o) => o.value)).toEqual(['zero', 'billed', 'free', 'old', 'four']);
  });
});
