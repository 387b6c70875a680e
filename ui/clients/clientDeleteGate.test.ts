import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { client, dataSet, entry, expense, project } from '../model/testing/builders';
import type { DataSet, Estimate, Invoice, RecurringInvoice } from '../model/types';
import {
  blockedDeleteTitle,
  blockedDeleteToast,
  clientDependents,
  isClientDeletable,
  removeClient,
  timerRunsForClient,
} from './clientDeleteGate';

function invoice(id: string, status: Invoice['status'], clientId = 'c1'): Invoice {
  return {
    id, number: id, clientId, issuedAt: 0, dueAt: 0, status, payments: [], lines: [],
    subtotal: 0, taxRate: 0, taxLabel: '', total: 0, notes: '',
  };
}
const estimate = (id: string): Estimate => ({
  id, number: id, clientId: 'c1', issuedAt: 0, status: 'draft', lines: [], subtotal: 0, taxRate: 0, taxLabel: '', total: 0, notes: '',
});
const retainer = (id: string): RecurringInvoice => ({
  id, clientId: 'c1', description: id, amount: 1, cadenceMonths: 1, nextRun: '2026-01-01', active: true,
});

function withClient(extra: Partial<DataSet>): DataSet {
  return dataSet({
    clients: [client({ id: 'c1', name: 'Acme' }), client({ id: 'c2' })],
    projects: [project({ id: 'p1', clientId: 'c1' }), project({ id: 'p2', clientId: 'c2' })],
    ...extra,
  });
}

describe('clientDependents', () => {
  it('counts what blocks the delete and words the toast', () => {
    const db = withClient({
      entries: [
        entry({ id: 'e1', projectId: 'p1' }),
        entry({ id: 'e2', projectId: 'p1', billable: false }),
        entry({ id: 'e3', projectId: 'p1', invoicedId: 'i1' }),
        entry({ id: 'e4', projectId: 'p2' }),
      ],
      invoices: [invoice('i1', 'sent'), invoice('i2', 'void'), invoice('i3', 'draft', 'c2')],
    });
    const counts = clientDependents(db, 'c1');
    expect(counts).toEqual({ unbilled: 2, invoices: 1, estimates: 0, retainers: 0 });
    expect(isClientDeletable(counts)).toBe(false);
    expect(blockedDeleteToast({ name: 'Acme' }, counts)).toBe(
      '"Acme" still has 2 unbilled items, 1 invoice, 0 estimates and 0 retainers. Delete or void them first.',
    );
    expect(blockedDeleteTitle(counts)).toBe('2 unbilled items, 1 invoices, 0 estimates, 0 retainers — resolve them first');
  });

  it.each([
    ['an uninvoiced expense', { expenses: [expense({ id: 'x1', clientId: 'c1' })] }, '1 unbilled item, 0 invoices, 0 estimates and 0 retainers'],
    ['an estimate', { estimates: [estimate('q1')] }, '0 unbilled items, 0 invoices, 1 estimate and 0 retainers'],
    ['two retainers', { recurring: [retainer('r1'), retainer('r2')] }, '0 unbilled items, 0 invoices, 0 estimates and 2 retainers'],
  ])('blocks on %s', (_, extra, words) => {
    const counts = clientDependents(withClient(extra), 'c1');
    expect(isClientDeletable(counts)).toBe(false);
    expect(blockedDeleteToast({ name: 'Acme' }, counts)).toBe(`"Acme" still has ${words}. Delete or void them first.`);
  });

  it('lets a client with only a void invoice and billed work go', () => {
    const db = withClient({
      entries: [entry({ id: 'e1', projectId: 'p1', invoicedId: 'i1' })],
      expenses: [expense({ id: 'x1', clientId: 'c1', invoicedId: 'i1' })],
      invoices: [invoice('i1', 'void')],
    });
    expect(isClientDeletable(clientDependents(db, 'c1'))).toBe(true);
  });
});

describe('removeClient', () => {
  it('removes the client with its projects, entries, tasks and expenses; invoices stay', () => {
    const db = withClient({
      entries: [entry({ id: 'e1', projectId: 'p1', invoicedId: 'i1' }), entry({ id: 'e2', projectId: 'p2' })],
      tasks: [{ id: 't1', projectId: 'p1', name: 'a', archived: false }, { id: 't2', projectId: 'p2', name: 'b', archived: false }],
      expenses: [expense({ id: 'x1', clientId: 'c1', invoicedId: 'i1' }), expense({ id: 'x2', clientId: 'c2' })],
      invoices: [invoice('i1', 'void')],
    });
    const after = produce(db, (d) => removeClient(d, 'c1'));
    expect(after.clients.map((c) => c.id)).toEqual(['c2']);
    expect(after.projects.map((p) => p.id)).toEqual(['p2']);
    expect(after.entries.map((e) => e.id)).toEqual(['e2']);
    expect(after.tasks.map((t) => t.id)).toEqual(['t2']);
    expect(after.expenses.map((x) => x.id)).toEqual(['x2']);
    expect(after.invoices.map((i) => i.id)).toEqual(['i1']);
  });

  it('drops a saved timer on one of its projects and keeps one elsewhere', () => {
    const timer = { projectId: 'p1', taskId: null, note: '', startedAt: 1 };
    const db = withClient({ settings: { ...dataSet().settings, runningTimer: timer } });
    expect(timerRunsForClient(db, 'c1', timer)).toBe(true);
    expect(timerRunsForClient(db, 'c2', timer)).toBe(false);
    expect(timerRunsForClient(db, 'c1', null)).toBe(false);
    expect('runningTimer' in produce(db, (d) => removeClient(d, 'c1')).settings).toBe(false);
    expect(produce(db, (d) => removeClient(d, 'c2')).settings.runningTimer).toEqual(timer);
  });
});
