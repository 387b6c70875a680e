import { freeze, produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { dataSet, entry, expense, project } from './testing/builders';
import { unbilledEntries, unbilledEntriesOfClient, unbilledLinesForClient } from './unbilled';

describe('unbilled items', () => {
  const db = dataSet({
    projects: [
      project({ id: 'fee', clientId: 'c1', name: 'Launch', rate: 100, fixedFee: 5000 }),
      project({ id: 'hour', clientId: 'c1', name: 'Support', rate: 60 }),
      project({ id: 'billed', clientId: 'c1', name: 'Old', rate: 10, fixedFee: 900, fixedFeeInvoicedId: 'i0' }),
      project({ id: 'other', clientId: 'c2', name: 'Else', rate: 10 }),
    ],
    entries: [
      entry({ id: 'h1', projectId: 'hour', minutes: 60 }),
      entry({ id: 'f1', projectId: 'fee', minutes: 60 }),
      entry({ id: 'n1', projectId: 'hour', minutes: 60, billable: false }),
      entry({ id: 'i1', projectId: 'hour', minutes: 60, invoicedId: 'i9' }),
      entry({ id: 'b1', projectId: 'billed', minutes: 30 }),
      entry({ id: 'o1', projectId: 'other', minutes: 60 }),
    ],
    expenses: [
      expense({ id: 'x1', clientId: 'c1', description: 'Taxi', amount: 12.5 }),
      expense({ id: 'x2', clientId: 'c1', amount: 3, billable: false }),
      expense({ id: 'x3', clientId: 'c1', amount: 3, invoicedId: 'i9' }),
      expense({ id: 'x4', clientId: 'c2', amount: 3 }),
    ],
  });

  it('lists billable uninvoiced entries, of all clients or of one', () => {
    expect(unbilledEntries(db).map((e) => e.id)).toEqual(['h1', 'f1', 'b1', 'o1']);
    expect(unbilledEntriesOfClient(db, 'c1').map((e) => e.id)).toEqual(['h1', 'f1', 'b1']);
  });

  it('bills a fixed fee with its entries, then the other hours, then expenses', () => {
    expect(unbilledLinesForClient(db, 'c1')).toEqual({
      entryIds: ['h1', 'f1', 'b1'],
      expenseIds: ['x1'],
      fixedProjectIds: ['fee'],
      lines: [
        { description: 'Fixed fee — Launch', hours: 0, rate: 5000, amount: 5000 },
        { description: 'Support (1 entry)', hours: 1, rate: 60, amount: 60 },
        { description: 'Old (1 entry)', hours: 0.5, rate: 10, amount: 5 },
        { description: 'Expense: Taxi', hours: 1, rate: 12.5, amount: 12.5 },
      ],
    });
  });

  it('a client whose only entry is on a fixed-fee project gets the fee line and no hour line', () => {
    const only = { ...db, entries: [entry({ id: 'f1', projectId: 'fee', minutes: 90 })], expenses: [] };
    expect(unbilledLinesForClient(only, 'c1')).toEqual({
      entryIds: ['f1'],
      expenseIds: [],
      fixedProjectIds: ['fee'],
      lines: [{ description: 'Fixed fee — Launch', hours: 0, rate: 5000, amount: 5000 }],
    });
  });

  it('a client without unbilled entries gets expense lines only, and no fixed fee', () => {
    const none = { ...db, entries: [] };
    const result = unbilledLinesForClient(none, 'c1');
    expect(result.fixedProjectIds).toEqual([]);
    expect(result.lines.map((l) => l.description)).toEqual(['Expense: Taxi']);
  });

  it('inside a change, bills what the change has left unbilled so far, and its entries stay editable', () => {
    const frozen = freeze(db, true);
    const next = produce(frozen, (draft) => {
      draft.entries[0]!.invoicedId = 'i5';
      const result = unbilledLinesForClient(draft, 'c1');
      expect(result.entryIds).toEqual(['f1', 'b1']);
      expect(result.lines.map((l) => l.description)).toEqual(['Fixed fee — Launch', 'Old (1 entry)', 'Expense: Taxi']);
      for (const e of unbilledEntriesOfClient(draft, 'c1')) e.invoicedId = 'i6';
    });
    expect(next.entries.map((e) => e.invoicedId)).toEqual(['i5', 'i6', null, 'i9', 'i6', null]);
  });
});
