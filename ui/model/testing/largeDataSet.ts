// A large, realistic data set for performance tests and benchmarks: 30,000 entries with
// 60-character notes, 300 invoices of 6 lines, 250 projects with rate histories, 800 tasks,
// 2,000 expenses, 3,000 calendar events, 500 activity items, 6,000 timeline blocks, 300
// estimates of 4 lines and 60 recurring templates.
// Deterministic: the same seed gives the same set.
import { defaultDataSet } from '../defaults';
import { toDayString } from '../days';
import type { DataSet, EstimateStatus, Invoice, Project, TimeEntry } from '../types';

export interface LargeDataSetSizes {
  clients: number;
  projects: number;
  tasks: number;
  entries: number;
  invoices: number;
  expenses: number;
  events: number;
  activity: number;
  timeline: number;
  estimates: number;
  recurring: number;
}

export const largeDataSetSizes: LargeDataSetSizes = {
  clients: 60,
  projects: 250,
  tasks: 800,
  entries: 30_000,
  invoices: 300,
  expenses: 2_000,
  events: 3_000,
  activity: 500,
  timeline: 6_000,
  estimates: 300,
  recurring: 60,
};

function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const words = ['review', 'call', 'draft', 'design', 'fix', 'plan', 'site', 'client', 'notes', 'edit', 'meeting', 'build'];

/** A data set of the sizes given (the full sizes by default), spread over two years from 2024. */
export function largeDataSet(sizes: LargeDataSetSizes = largeDataSetSizes, seed = 7): DataSet {
  const random = seededRandom(seed);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)]!;
  const start = new Date(2024, 0, 1, 8).getTime();
  const span = 730 * 86_400_000;
  const moment = () => start + Math.floor(random() * span);
  const note = () => {
    let text = '';
    while (text.length < 60) text += `${pick(words)} `;
    return text.slice(0, 60);
  };

  const db = defaultDataSet();
  db.settings.businessName = 'Large Test Studio';
  for (let i = 0; i < sizes.clients; i++) {
    db.clients.push({ id: `c${i}`, name: `Client ${i}`, email: '', address: '', defaultRate: 50 + (i % 10) * 5 });
  }
  for (let i = 0; i < sizes.projects; i++) {
    const rate = 40 + Math.floor(random() * 100);
    const project: Project = {
      id: `p${i}`,
      clientId: `c${i % sizes.clients}`,
      name: `Project ${i}`,
      rate,
      archived: i % 25 === 0,
      rateHistory: [
        { from: '2024-01-01', rate: rate - 20 },
        { from: toDayString(moment()), rate: rate - 10 },
        { from: toDayString(moment()), rate },
      ],
    };
    if (i % 5 === 0) project.budgetHours = 100 + (i % 7) * 20;
    if (i % 17 === 0) project.fixedFee = 5000;
    db.projects.push(project);
  }
  for (let i = 0; i < sizes.tasks; i++) {
    db.tasks.push({ id: `t${i}`, projectId: `p${i % sizes.projects}`, name: `Task ${i}`, archived: false });
  }
  for (let i = 0; i < sizes.entries; i++) {
    const startedAt = moment();
    const entry: TimeEntry = {
      id: `e${i}`,
      projectId: `p${Math.floor(random() * sizes.projects)}`,
      taskId: random() < 0.5 ? `t${Math.floor(random() * sizes.tasks)}` : null,
      startedAt,
      endedAt: startedAt + Math.floor(5 + random() * 235) * 60_000,
      note: note(),
      tags: random() < 0.3 ? [pick(words)] : [],
      billable: random() < 0.9,
      invoicedId: i < sizes.invoices * 6 ? `i${Math.floor(i / 6)}` : null,
    };
    db.entries.push(entry);
  }
  for (let i = 0; i < sizes.invoices; i++) {
    const issuedAt = moment();
    const lines = Array.from({ length: 6 }, (_, n) => ({
      description: `Project ${n} (3 entries)`,
      hours: 2.5 + n,
      rate: 80,
      amount: (2.5 + n) * 80,
    }));
    const subtotal = lines.reduce((sum, line) => sum + line.amount, 0);
    const invoice: Invoice = {
      id: `i${i}`,
      number: `INV-2026-${String(i + 1).padStart(4, '0')}`,
      clientId: `c${i % sizes.clients}`,
      issuedAt,
      dueAt: issuedAt + 30 * 86_400_000,
      status: pick(['draft', 'sent', 'paid', 'void'] as const),
      payments: [],
      creditNote: 0,
      lines,
      subtotal,
      taxRate: 18,
      taxLabel: 'GST',
      total: Math.round(subtotal * 1.18),
      notes: 'Net 30. Thank you.',
    };
    db.invoices.push(invoice);
  }
  db.settings.nextInvoiceNumber = sizes.invoices + 1;
  for (let i = 0; i < sizes.expenses; i++) {
    db.expenses.push({
      id: `x${i}`,
      clientId: `c${i % sizes.clients}`,
      projectId: null,
      date: new Date(moment()).setHours(0, 0, 0, 0),
      description: `Expense ${i}`,
      amount: Math.round(random() * 50_000) / 100,
      billable: random() < 0.7,
      invoicedId: null,
    });
  }
  for (let i = 0; i < sizes.events; i++) {
    const at = moment();
    db.events.push({ id: `ev${i}`, title: `Meeting ${i}`, start: at, end: at + 3_600_000 });
  }
  for (let i = 0; i < sizes.activity; i++) {
    db.activity.push({ id: `a${i}`, ts: start + i * 60_000, kind: 'client', detail: `Client "Client ${i}" added` });
  }
  const timelineStart = start + span - sizes.timeline * 15_000;
  for (let i = 0; i < sizes.timeline; i++) {
    const at = timelineStart + i * 15_000;
    db.timeline.push({ id: `tl${at}_${at % 100_000}`, app: pick(words), title: note(), startedAt: at, endedAt: at + 15_000 });
  }
  // Estimates and templates come last and draw no random numbers, so the records above stay
  // the same as before they were added.
  const statuses: EstimateStatus[] = ['draft', 'sent', 'accepted', 'declined', 'converted'];
  for (let i = 0; i < sizes.estimates; i++) {
    const lines = Array.from({ length: 4 }, (_, n) => ({ description: `Phase ${n + 1}`, hours: n + 1, rate: 120, amount: (n + 1) * 120 }));
    db.estimates.push({
      id: `q${i}`,
      number: `EST-2025-${String(i + 1).padStart(3, '0')}`,
      clientId: `c${i % sizes.clients}`,
      issuedAt: start + i * 2 * 86_400_000,
      status: statuses[i % statuses.length]!,
      lines,
      subtotal: 1200,
      taxRate: 18,
      taxLabel: 'GST',
      total: 1416,
      notes: 'Net 30. Thank you.',
    });
  }
  db.settings.nextEstimateNumber = sizes.estimates + 1;
  for (let i = 0; i < sizes.recurring; i++) {
    const tracked = i % 3 === 0;
    db.recurring.push({
      id: `r${i}`,
      clientId: `c${i % sizes.clients}`,
      description: `Retainer ${i}`,
      amount: tracked ? 0 : 500 + i * 10,
      cadenceMonths: 1,
      cadenceUnit: (['days', 'weeks', 'months'] as const)[i % 3],
      cadenceEvery: 1 + (i % 4),
      lastDayOfMonth: i % 6 === 2,
      kind: tracked ? 'tracked' : 'fixed',
      nextRun: toDayString(start + span - (i % 7) * 86_400_000),
      active: true,
      builtCount: i % 5,
      completed: i % 10 === 9,
    });
  }
  return db;
}
