import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { personaBySlug } from '../model/personas';
import { mutateDataSet } from '../model/store';
import { client, dataSet, entry, project } from '../model/testing/builders';
import type { DataSet } from '../model/types';
import { useDataSet } from '../model/useDataSet';
import { deleteWithUndo, undoLastDeletion } from '../shell/undo';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { donutColors } from './HoursDonut';
import { ReportsView } from './ReportsView';

const harness = useViewHarness();
const now = new Date(2026, 2, 18, 10, 0).getTime();
const at = (d: number, h = 9) => new Date(2026, 2, d, h).getTime();

function Live() {
  const [db] = useDataSet();
  return <ReportsView db={db} mutate={mutateDataSet} del={deleteWithUndo} persona={personaBySlug(db.settings.persona)} />;
}

function show(db: DataSet) {
  harness.seed(db);
  return render(<Live />);
}

const fromField = () => screen.getByLabelText('From') as HTMLInputElement;
const toField = () => screen.getByLabelText('To') as HTMLInputElement;
// Role queries walk the whole tree in jsdom; these look the parts up by their markup.
const dayChart = () => document.querySelector<HTMLElement>('[role="img"][aria-label="Hours per day"]')!;
const outline = (kind: 'idle' | 'worked') => dayChart().querySelector(kind === 'worked' ? 'path.day-bar.worked' : 'path.day-bar:not(.worked)')!.getAttribute('d')!;
const barCount = (kind: 'idle' | 'worked') => outline(kind).split('M').length - 1;
/** Points at bar n (the chart lies at 0, 0 in jsdom) and reads the hover box and its tooltip. */
function hoverBar(n: number, width: number): { height: string | null; title: string | null | undefined } {
  fireEvent.mouseMove(dayChart(), { clientX: n * (width + 2) + 1, clientY: 59.5 });
  const box = dayChart().querySelector('rect.day-bar-hover');
  return { height: box?.getAttribute('height') ?? null, title: box?.querySelector('title')?.textContent };
}
const dayDescription = () => document.getElementById(dayChart().getAttribute('aria-describedby')!)!.textContent;
const donut = () => document.querySelector('svg[role="img"][aria-label="Hours by project"]')!;
const summary = () => document.querySelector('.report-summary')!.textContent;
function tableOf(heading: string): HTMLTableElement {
  let next = screen.getByText(heading, { selector: 'h2' }).nextElementSibling;
  while (next && next.tagName !== 'TABLE') next = next.nextElementSibling;
  return next as HTMLTableElement;
}
/** The value and the small line of a figure card. */
const card = (title: string) => [...screen.getByText(title, { selector: '.card > .sub:first-child' }).parentElement!.children].slice(1).map((e) => e.textContent);
const rowsOf = (table: Element) => [...table.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent));

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(now);
});
afterEach(() => {
  vi.useRealTimers();
});

describe('ReportsView', () => {
  it('shows an empty range as no data, no time and empty bars', () => {
    show(dataSet());
    expect([fromField().value, toField().value]).toEqual(['2026-03-01', '2026-03-18']);
    expect(screen.getByText(/No data/).textContent).toBe('No datafor range');
    expect(screen.getByText('0 projects')).toBeTruthy();
    expect(screen.getByText('No time in range.')).toBeTruthy();
    expect(summary()).toBe('0.0h tracked · 0 entries · unbilled 0 entries (₹0)');
    expect([barCount('idle'), barCount('worked')]).toEqual([18, 0]);
    // 560 px over 18 days: bars of 31 px, each at least 2 % of the 60 px row.
    expect(hoverBar(0, 31)).toEqual({ height: '1.2', title: '2026-03-01 — 0.0h' });
    expect(hoverBar(17, 31)).toEqual({ height: '1.2', title: '2026-03-18 — 0.0h' });
    expect(dayDescription()).toBe('No hours in range.');
    expect(rowsOf(tableOf('Cost vs revenue'))).toEqual([]);
    expect(screen.getByText('18 days in range')).toBeTruthy();
  });

  it('summarises the range in one foreign currency, with tables, margins and budgets', () => {
    show(
      dataSet({
        clients: [client({ id: 'c1', name: 'Acme', currency: '$' })],
        projects: [
          project({ id: 'p1', name: 'Site', rate: 100, costRate: 40, budgetHours: 5 }),
          project({ id: 'p2', name: 'Logo', rate: 50 }),
          project({ id: 'p3', name: 'Free', rate: 0, costRate: 10 }),
        ],
        entries: [
          entry({ id: 'e1', projectId: 'p1', startedAt: at(2), minutes: 240 }),
          entry({ id: 'e2', projectId: 'p1', startedAt: at(3), minutes: 120, billable: false }),
          entry({ id: 'e3', projectId: 'p2', startedAt: at(3), minutes: 90, invoicedId: 'i1' }),
          entry({ id: 'e4', projectId: 'p3', startedAt: at(4), minutes: 60 }),
          entry({ id: 'old', projectId: 'p2', startedAt: new Date(2026, 1, 27).getTime(), minutes: 60 }),
        ],
      }),
    );
    expect(summary()).toBe('8.5h tracked · 4 entries · unbilled 2 entries ($400)');
    expect(card('Billable')).toEqual(['$475', '3 billable entries']);
    expect(card('Budgets')).toEqual(['1 at risk', '≥75% of budget']);
    expect(card('Avg / day')).toEqual(['0.5h', '18 days in range']); // 8.5 h over 18 days
    expect(rowsOf(tableOf('By project'))).toEqual([
      ['Site', 'Acme', '5h', '100%', '6.00', '$400'],
      ['Logo', 'Acme', '—', '', '1.50', '$75'],
      ['Free', 'Acme', '—', '', '1.00', '$0'],
    ]);
    // 120 % of the budget: a full bar in the alert colour.
    const fill = screen.getByTestId('budget-fill');
    expect([fill.style.width, fill.style.background]).toEqual(['100%', 'var(--alert)']);
    expect(rowsOf(tableOf('By client'))).toEqual([['Acme', '8.50']]);
    expect([barCount('idle'), barCount('worked')]).toEqual([15, 3]);
    expect([0, 1, 2, 3].map((n) => hoverBar(n, 31))).toEqual([
      { height: '1.2', title: '2026-03-01 — 0.0h' },
      { height: '60', title: '2026-03-02 — 4.0h' },
      { height: '52.5', title: '2026-03-03 — 3.5h' },
      { height: '15', title: '2026-03-04 — 1.0h' },
    ]);
    // Between two bars, or off the chart, there is no tooltip.
    fireEvent.mouseMove(dayChart(), { clientX: 32, clientY: 59.5 });
    expect(dayChart().querySelector('rect')).toBeNull();
    hoverBar(1, 31);
    fireEvent.mouseLeave(dayChart());
    expect(dayChart().querySelector('rect')).toBeNull();
    expect(dayDescription()).toBe('2026-03-02 — 4.0h, 2026-03-03 — 3.5h, 2026-03-04 — 1.0h');
    const cost = rowsOf(tableOf('Cost vs revenue'));
    expect(cost).toEqual([
      ['Site', '$400', '$240', '$160', '40%'],
      ['Logo', '$75', '—', '$75 *', '100%'],
      ['Free', '$0', '$10', '$-10', '—'],
      ['Total', '$475', '$250', '$225', '47%'],
    ]);
    const freeRow = tableOf('Cost vs revenue').querySelectorAll('tbody tr')[2]!.querySelectorAll('td');
    expect(freeRow[4]!.style.color).toBe('var(--void)');
    expect(screen.getByText('2 entries · worth $400 — select them in Entries to invoice.')).toBeTruthy();
    // The donut: a wedge per project in the palette's order, the total inside.
    const chart = donut();
    expect([...chart.querySelectorAll('path')].map((p) => p.getAttribute('fill'))).toEqual(donutColors.slice(0, 3));
    expect(chart.querySelector('desc')!.textContent).toBe('Site — 6.0h, Logo — 1.5h, Free — 1.0h');
    expect(chart.querySelector('text')!.textContent).toBe('8.5h');
  });

  it('turns totals into Mixed with two currencies', () => {
    show(
      dataSet({
        clients: [client({ id: 'c1', currency: '$' }), client({ id: 'c2', currency: '€' })],
        projects: [project({ id: 'p1', rate: 10 }), project({ id: 'p2', clientId: 'c2', rate: 10 })],
        entries: [entry({ id: 'e1', startedAt: at(2) }), entry({ id: 'e2', projectId: 'p2', startedAt: at(3) })],
      }),
    );
    expect(summary()).toBe('2.0h tracked · 2 entries · unbilled 2 entries (mixed currencies)');
    expect(card('Billable')).toEqual(['Mixed', '2 billable entries']);
    expect(rowsOf(tableOf('Cost vs revenue')).at(-1)).toEqual(['Total', 'Mixed', 'Mixed', 'Mixed', '100%']);
    expect(screen.getByText(/mixed currencies — select them/)).toBeTruthy();
  });

  it('draws one project as a full disc and gives the ninth project the first colour again', () => {
    const projects = Array.from({ length: 9 }, (_, i) => project({ id: `p${i}` }));
    const entries = projects.map((p, i) => entry({ id: `e${i}`, projectId: p.id, startedAt: at(2) }));
    const { unmount } = show(dataSet({ projects: projects.slice(0, 1), entries: entries.slice(0, 1) }));
    const single = donut();
    expect(single.querySelectorAll('path')).toHaveLength(0);
    expect(single.querySelector('circle')!.getAttribute('fill')).toBe(donutColors[0]);
    expect(single.querySelector('circle')!.getAttribute('r')).toBe('45');
    unmount();
    show(dataSet({ projects, entries }));
    // One outline per colour: the first holds the first and the ninth wedge.
    const wedges = [...donut().querySelectorAll('path')].map((p) => [p.getAttribute('fill'), p.getAttribute('d')!.split('M').length - 1]);
    expect(wedges).toEqual(donutColors.map((color, i) => [color, i === 0 ? 2 : 1]));
  });

  it('sets ranges from the fields and the quick buttons; Last 7 days keeps a moved end', () => {
    show(dataSet({ projects: [project({ id: 'p1' })], entries: [entry({ id: 'e1', startedAt: at(10) }), entry({ id: 'e2', startedAt: at(16) })] }));
    expect(summary()).toMatch(/^2\.0h tracked · 2 entries/);
    fireEvent.change(toField(), { target: { value: '2026-03-12' } });
    expect(summary()).toMatch(/^1\.0h tracked · 1 entries/);
    fireEvent.click(screen.getByText('Last 7 days'));
    expect([fromField().value, toField().value]).toEqual(['2026-03-11', '2026-03-12']);
    expect(summary()).toMatch(/^0\.0h tracked/);
    fireEvent.click(screen.getByText('This month'));
    expect([fromField().value, toField().value]).toEqual(['2026-03-01', '2026-03-18']);
    fireEvent.change(fromField(), { target: { value: '2026-03-20' } });
    expect(barCount('idle') + barCount('worked')).toBe(1);
  });

  it('saves presets, applies them, and deletes one of two of the same name with undo', () => {
    show(dataSet());
    fireEvent.click(screen.getByText('＋ Save range'));
    const name = screen.getByPlaceholderText('Preset name e.g. Q2 Acme');
    expect(document.activeElement).toBe(name);
    fireEvent.click(screen.getByText('Save'));
    expect(harness.toasts).toEqual(['Give the preset a name.']);
    expect(harness.current().savedReports).toEqual([]);
    fireEvent.change(name, { target: { value: '  Q1  ' } });
    fireEvent.keyDown(name, { key: 'Enter' });
    expect(harness.toasts.at(-1)).toBe('Preset "Q1" saved.');
    expect(screen.queryByPlaceholderText('Preset name e.g. Q2 Acme')).toBeNull();
    fireEvent.change(fromField(), { target: { value: '2026-01-01' } });
    fireEvent.click(screen.getByText('＋ Save range'));
    fireEvent.change(screen.getByPlaceholderText('Preset name e.g. Q2 Acme'), { target: { value: 'Q1' } });
    fireEvent.click(screen.getByText('Save'));
    expect(harness.current().savedReports.map((r) => [r.name, r.from, r.to])).toEqual([
      ['Q1', '2026-03-01', '2026-03-18'],
      ['Q1', '2026-01-01', '2026-03-18'],
    ]);
    const chips = screen.getAllByText('Q1');
    expect(chips.map((c) => c.className)).toEqual(['chip recent-chip', 'chip recent-chip chip-active']);
    expect(chips[0]!.getAttribute('title')).toBe('2026-03-01 → 2026-03-18');
    fireEvent.click(chips[0]!);
    expect(fromField().value).toBe('2026-03-01');
    // Escape closes the saver without saving.
    fireEvent.click(screen.getByText('＋ Save range'));
    fireEvent.keyDown(screen.getByPlaceholderText('Preset name e.g. Q2 Acme'), { key: 'Escape' });
    expect(screen.getByText('＋ Save range')).toBeTruthy();

    const second = harness.current().savedReports[1]!.id;
    fireEvent.click([...document.querySelectorAll<HTMLElement>('button[aria-label="Delete preset Q1"]')][0]!);
    expect(harness.toasts.at(-1)).toBe('Deleted preset "Q1"');
    expect(harness.current().savedReports.map((r) => r.id)).toEqual([second]);
    expect(screen.getAllByText('Q1')).toHaveLength(1);
    act(() => {
      expect(undoLastDeletion()).toBe(true);
    });
    expect(harness.current().savedReports).toHaveLength(2);
    expect(screen.getAllByText('Q1')).toHaveLength(2);
  });
});
