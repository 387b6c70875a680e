import { describe, expect, it } from 'vitest';
import { sumExact } from '../model/decimal';
import { rateAt } from '../model/rates';
import { client, dataSet, entry, project } from '../model/testing/builders';
import type { DataSet, TimeEntry } from '../model/types';
import { reportFigures } from './reportFigures';

const at = (y: number, m: number, d: number, h = 9, min = 0) => new Date(y, m - 1, d, h, min).getTime();
const march = { from: '2024-03-01', to: '2024-03-31' };

describe('reportFigures', () => {
  it('gives an empty range no rows, zero hours and empty days at the settings’ currency', () => {
    const db = dataSet({ projects: [project({ id: 'p1', rate: 10 })], entries: [entry({ id: 'e1', startedAt: at(2024, 2, 29) })] });
    const f = reportFigures(db, march);
    expect(f.byProject).toEqual([]);
    expect(f.byClient).toEqual([]);
    expect(f.inRange()).toEqual([]);
    expect(f.inRangeCount).toBe(0);
    expect([f.totalH, f.totalBillable, f.unbilledAmt, f.unbilledCount, f.atRiskCount]).toEqual([0, 0, 0, 0, 0]);
    expect(f.bounds.dayCount).toBe(31);
    expect(f.perDay).toHaveLength(31);
    expect(f.perDay.every((d) => d.h === 0)).toBe(true);
    expect(f.maxDay).toBe(1);
    expect(f.currency).toBe('₹');
    expect(f.mixed).toBe(false);
  });

  it.each([
    ['from after to', { from: '2024-03-05', to: '2024-03-01' }],
    ['an unreadable from', { from: '', to: '2024-03-01' }],
  ])('gives %s an empty range with one day', (_, range) => {
    const db = dataSet({ projects: [project({ id: 'p1' })], entries: [entry({ id: 'e1', startedAt: at(2024, 3, 3) })] });
    const f = reportFigures(db, range);
    expect(f.inRange()).toEqual([]);
    expect(f.inRangeCount).toBe(0);
    expect(f.bounds.dayCount).toBe(1);
    expect(f.perDay).toHaveLength(1);
  });

  it('reads a range text without month or day as the first of them', () => {
    const db = dataSet({
      projects: [project({ id: 'p1' })],
      entries: [entry({ id: 'e1', startedAt: at(2024, 1, 1, 0, 30) }), entry({ id: 'e2', startedAt: at(2023, 12, 31, 23) })],
    });
    expect(reportFigures(db, { from: '2024', to: '2024-01' }).inRange().map((e) => e.id)).toEqual(['e1']);
  });

  it('counts non-billable time in hours and cost but not in amounts, so it lowers the margin', () => {
    const db = dataSet({
      projects: [project({ id: 'p1', rate: 100, costRate: 40 })],
      entries: [
        entry({ id: 'e1', startedAt: at(2024, 3, 4), minutes: 120 }),
        entry({ id: 'e2', startedAt: at(2024, 3, 5), minutes: 60, billable: false }),
      ],
    });
    const f = reportFigures(db, march);
    const [p] = f.byProject;
    expect(p).toMatchObject({ h: 3, amt: 200, cost: 120, margin: 80, marginPercent: 40 });
    expect([f.totalH, f.billableCount, f.unbilledCount, f.unbilledAmt]).toEqual([3, 1, 1, 200]);
    expect(f.perDay[3]!.h).toBe(2);
    expect(f.perDay[4]!.h).toBe(1);
    expect(f.maxDay).toBe(2);
    expect([f.costTotal, f.marginTotal, f.marginTotalPercent]).toEqual([120, 80, 40]);
  });

  it.each([
    // cost rate, revenue hours, non-billable hours, cost, margin, margin %
    ['no cost rate', undefined, 2, 0, 0, 200, 100],
    ['a cost above the revenue', 150, 1, 1, 300, -200, -200],
    ['no revenue', 10, 0, 2, 20, -20, null],
    ['a cost rate that is not a number', Number.NaN, 1, 0, 0, 100, 100],
  ])('margins with %s', (_, costRate, billableHours, otherHours, cost, margin, marginPercent) => {
    const entries = [];
    if (billableHours) entries.push(entry({ id: 'b', startedAt: at(2024, 3, 4), minutes: billableHours * 60 }));
    if (otherHours) entries.push(entry({ id: 'n', startedAt: at(2024, 3, 4), minutes: otherHours * 60, billable: false }));
    const db = dataSet({ projects: [project({ id: 'p1', rate: 100, ...(costRate === undefined ? {} : { costRate }) })], entries });
    expect(reportFigures(db, march).byProject[0]).toMatchObject({ cost, margin, marginPercent });
  });

  it.each([
    // budget, hours, shown per cent, at risk
    [10, 12, 100, true], // 120 % draws a full bar
    [10, 7.5, 75, true],
    [10, 7.4, 74, false],
    [10, 8.95, 90, true], // 89.5 % rounds up on its decimal value
    [0, 5, null, false],
    [Number.NaN, 5, null, false],
    [undefined, 5, null, false],
  ])('a budget of %s h with %s h in range', (budgetHours, hours, budgetPercent, atRisk) => {
    const db = dataSet({
      projects: [project({ id: 'p1', ...(budgetHours === undefined ? {} : { budgetHours }) })],
      entries: [entry({ id: 'e1', startedAt: at(2024, 3, 4), minutes: hours * 60 })],
    });
    const f = reportFigures(db, march);
    expect(f.byProject[0]).toMatchObject({ budgetPercent, atRisk });
    expect(f.atRiskCount).toBe(atRisk ? 1 : 0);
  });

  it('values entries at their exact hours per rate to the cent, and totals are the sums of the rows', () => {
    // Seven-minute steps give hours that no binary sum holds exactly; a rate change in the
    // range splits a project into two invoice lines.
    const entries: TimeEntry[] = [];
    for (let i = 0; i < 40; i++) {
      entries.push(
        entry({
          id: `e${i}`,
          projectId: `p${i % 3}`,
          startedAt: at(2024, 3, 1 + (i % 28), 8 + (i % 9)),
          minutes: 11 + ((i * 37) % 170),
          billable: i % 7 !== 0,
          invoicedId: i % 5 === 0 ? 'inv1' : null,
        }),
      );
    }
    const db: DataSet = dataSet({
      settings: { ...dataSet().settings, roundMinutes: 7 },
      clients: [client({ id: 'c1' })],
      projects: [
        project({ id: 'p0', rate: 33.33, rateHistory: [{ from: '2024-03-15', rate: 41.1 }] }),
        project({ id: 'p1', rate: 12.5 }),
        project({ id: 'p2', rate: 99.99 }),
      ],
      entries,
    });
    const f = reportFigures(db, march);
    // Per project and rate: the minutes of the entries' 7-minute steps x the rate in cents / 60,
    // half up, worked out in integers.
    const billed = (ids: string[]) => {
      const minutes = new Map<string, { rateCents: number; minutes: number }>();
      for (const e of entries.filter((x) => ids.includes(x.id))) {
        const rateCents = Math.round(rateAt(db, e.projectId, e.startedAt) * 100);
        const steps = Math.floor((e.endedAt - e.startedAt) / 60_000 / 7 + 0.5);
        const group = minutes.get(`${e.projectId} ${rateCents}`) ?? { rateCents, minutes: 0 };
        group.minutes += steps * 7;
        minutes.set(`${e.projectId} ${rateCents}`, group);
      }
      let cents = 0;
      for (const group of minutes.values()) cents += Math.floor((2 * group.minutes * group.rateCents + 60) / 120);
      return cents / 100;
    };
    for (const p of f.byProject) {
      const ids = entries.filter((e) => e.projectId === p.projectId && e.billable).map((e) => e.id);
      expect(p.amt).toBe(billed(ids));
    }
    expect(f.byProject.map((p) => p.projectId)).toEqual(['p0', 'p1', 'p2']);
    expect(f.totalBillable).toBe(sumExact(f.byProject.map((p) => p.amt)));
    expect(f.unbilledAmt).toBe(billed(entries.filter((e) => e.billable && !e.invoicedId).map((e) => e.id)));
    const totalMinutes = entries.reduce((sum, e) => sum + (e.endedAt - e.startedAt) / 60_000, 0);
    expect(f.totalH * 60).toBeCloseTo(totalMinutes, 9);
    expect(f.totalH).toBe(f.byProject.reduce((sum, p) => sum + p.h * 3_600_000, 0) / 3_600_000);
    expect(f.costTotal).toBe(sumExact(f.byProject.map((p) => p.cost)));
  });

  it('groups clients in order of first appearance, with gone projects and unknown clients under none', () => {
    const db = dataSet({
      clients: [client({ id: 'c1', name: 'Acme' }), client({ id: 'c2', name: 'Beta' })],
      projects: [project({ id: 'p1', clientId: 'c2' }), project({ id: 'p2', clientId: 'c1' }), project({ id: 'p3', clientId: 'gone' })],
      entries: [
        entry({ id: 'e1', projectId: 'p1', startedAt: at(2024, 3, 2), minutes: 30 }),
        entry({ id: 'e2', projectId: 'lost', startedAt: at(2024, 3, 2), minutes: 60 }),
        entry({ id: 'e3', projectId: 'p2', startedAt: at(2024, 3, 2), minutes: 90 }),
        entry({ id: 'e4', projectId: 'p3', startedAt: at(2024, 3, 2), minutes: 30 }),
        entry({ id: 'e5', projectId: 'p1', startedAt: at(2024, 3, 2), minutes: 30 }),
      ],
    });
    const f = reportFigures(db, march);
    expect(f.byClient).toEqual([
      { clientId: 'c2', name: 'Beta', h: 1 },
      { clientId: 'none', name: '', h: 1.5 },
      { clientId: 'c1', name: 'Acme', h: 1.5 },
    ]);
    expect(f.byProject.map((p) => [p.projectId, p.name, p.clientName])).toEqual([
      ['p1', 'p1', 'Beta'],
      ['lost', '', ''],
      ['p2', 'p2', 'Acme'],
      ['p3', 'p3', ''],
    ]);
  });

  it.each([
    ['one foreign currency', ['$', '$'], false, '$'],
    ['two currencies', ['$', '€'], true, '₹'],
    ['a client without its own', ['', '₹'], false, '₹'],
  ])('currency with %s', (_, symbols, mixed, currency) => {
    const db = dataSet({
      clients: symbols.map((s, i) => client({ id: `c${i}`, currency: s })),
      projects: symbols.map((_, i) => project({ id: `p${i}`, clientId: `c${i}`, rate: 10 })),
      entries: symbols.map((_, i) => entry({ id: `e${i}`, projectId: `p${i}`, startedAt: at(2024, 3, 3) })),
    });
    const f = reportFigures(db, march);
    expect([f.mixed, f.currency]).toEqual([mixed, currency]);
  });

  it.each([
    // Both test time zones change their clocks inside these ranges: America/New_York on 10 March
    // and 3 November 2024, Europe/Berlin on 31 March and 27 October 2024.
    ['spring', '2024-03-09', '2024-04-01', 24],
    ['autumn', '2024-10-26', '2024-11-04', 10],
  ])('keeps one bar per local day across the %s change', (_, from, to, days) => {
    const first = new Date(`${from}T00:00`);
    const entries = [];
    for (let n = 0; n < days; n++) {
      const y = first.getFullYear();
      const m = first.getMonth();
      const d = first.getDate() + n;
      // One at the first minute of each day and n minutes late at night.
      entries.push(entry({ id: `a${n}`, startedAt: new Date(y, m, d, 0, 0).getTime(), minutes: 60 }));
      entries.push(entry({ id: `b${n}`, startedAt: new Date(y, m, d, 23, 30).getTime(), minutes: n + 1 }));
    }
    const f = reportFigures(dataSet({ projects: [project({ id: 'p1' })], entries }), { from, to });
    expect(f.bounds.dayCount).toBe(days);
    expect(f.inRange()).toHaveLength(2 * days);
    expect(f.inRangeCount).toBe(2 * days);
    expect(f.perDay.map((d) => Math.round(d.h * 60))).toEqual(Array.from({ length: days }, (_, n) => 60 + n + 1));
    expect(f.perDay.map((d) => new Date(d.start).getHours())).toEqual(Array(days).fill(0));
  });
});
