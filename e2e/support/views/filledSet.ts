// A data set that fills every view as a working freelancer's would: time on several days, a
// running timer, invoices in each state with recurring templates, estimates, expenses, the
// timeline switched on with blocks, saved report ranges and an activity log. Notes hold the
// symbols and emoji people write.
import { entry, seededSet, type SeedSet } from '../seed';

const hour = 3_600_000;
const day = 24 * hour;

/** The set as seen at `at` (a Wednesday morning in the tests). */
export function filledSet(at: number): SeedSet {
  const set = seededSet({
    businessName: 'Studio North',
    address: 'Hauptstraße 5, 10115 Berlin',
    currency: '€',
    invoicePrefix: 'INV-',
    nextInvoiceNumber: 4,
    taxRate: 19,
    taxLabel: 'VAT',
    dueDays: 14,
    timelineEnabled: true,
    xeroAccountCode: '200',
    runningTimer: { projectId: 'p1', taskId: 't1', note: 'Homepage review', startedAt: at - 25 * 60_000 },
  });
  const clients = [
    ...set.clients,
    { id: 'c2', name: 'Blue Harbour Architects', email: 'office@blueharbour.example', address: '1 Quay Street', defaultRate: 95 },
  ];
  const projects = [
    ...set.projects,
    { id: 'p3', clientId: 'c2', name: 'Harbour Pavilion competition', rate: 95, archived: false, budgetHours: 20, costRate: 40 },
  ];
  const at9 = at - hour;
  const entries = [
    { ...entry('e1', 'p1', at9 - 3 * hour, 1.5), note: 'Wireframes for the landing page ✅', taskId: 't1' },
    { ...entry('e2', 'p1', at9 - day, 2), note: 'Client call 📞 — scope and timeline', tags: ['call'] },
    { ...entry('e3', 'p1', at9 - 2 * day, 0.75), note: 'Café meeting ☕ notes', billable: false },
    { ...entry('e4', 'p3', at9 - day + 3 * hour, 3.25), note: 'Massing studies → option B' },
    { ...entry('e5', 'p3', at9 - 2 * day + 2 * hour, 4), note: 'Site visit, photos 📷', invoicedId: 'i2' },
    { ...entry('e6', 'p3', at9 - 8 * day, 5), note: 'Competition brief', invoicedId: 'i2' },
  ];
  const invoice = (id: string, number: string, clientId: string, status: string, issuedDaysAgo: number, amount: number, payments: unknown[] = []) => ({
    id,
    number,
    clientId,
    issuedAt: at - issuedDaysAgo * day,
    dueAt: at - issuedDaysAgo * day + 14 * day,
    status,
    payments,
    creditNote: 0,
    lines: [{ description: 'Design work', hours: amount / 80, rate: 80, amount }],
    subtotal: amount,
    taxRate: 19,
    taxLabel: 'VAT',
    total: Math.round(amount * 1.19),
    notes: '',
  });
  const estimate = (id: string, number: string, clientId: string, status: string, issuedDaysAgo: number, lines: [string, number, number][], notes: string) => {
    const subtotal = lines.reduce((sum, [, quantity, rate]) => sum + quantity * rate, 0);
    return {
      id,
      number,
      clientId,
      issuedAt: at - issuedDaysAgo * day,
      status,
      lines: lines.map(([description, hours, rate]) => ({ description, hours, rate, amount: hours * rate })),
      subtotal,
      taxRate: 19,
      taxLabel: 'VAT',
      total: Math.round(subtotal * 1.19),
      notes,
    };
  };
  return {
    ...set,
    clients,
    projects,
    tasks: [{ id: 't1', projectId: 'p1', name: 'Design review', archived: false }],
    entries,
    invoices: [
      invoice('i3', 'INV-0003', 'c1', 'draft', 1, 240),
      invoice('i2', 'INV-0002', 'c2', 'sent', 20, 855),
      invoice('i1', 'INV-0001', 'c1', 'paid', 40, 400, [{ date: at - 30 * day, amount: 476, method: 'manual', ref: 'Transfer' }]),
    ],
    estimates: [
      estimate('s1', 'EST-2026-001', 'c2', 'sent', 5, [['Concept design', 12, 95], ['Model and renders', 1, 600]], 'Valid for 30 days.'),
      estimate('s2', 'EST-2026-002', 'c1', 'draft', 1, [['Landing page', 10, 80]], ''),
    ],
    expenses: [
      { id: 'x1', clientId: 'c2', projectId: 'p3', date: at - 2 * day - 8 * hour, description: 'Train to the site 🚆', amount: 64.5, billable: true, receiptName: 'ticket.pdf', invoicedId: null },
      { id: 'x2', clientId: null, projectId: null, date: at - 6 * day - 8 * hour, description: 'Font licence', amount: 120, billable: false, invoicedId: null },
    ],
    recurring: [
      { id: 'r1', clientId: 'c1', description: 'Hosting and care plan', amount: 90, cadenceMonths: 1, cadenceUnit: 'months', cadenceEvery: 1, kind: 'fixed', nextRun: '2026-06-01', active: true, builtCount: 3, completed: false },
      { id: 'r2', clientId: 'c2', description: 'Support retainer', amount: 0, cadenceMonths: 0, cadenceUnit: 'weeks', cadenceEvery: 2, kind: 'tracked', nextRun: '2026-07-01', active: true, builtCount: 0, completed: false, endAfter: 6 },
    ],
    timeline: [
      { id: 'b1', app: 'Editor', title: 'landing-page.tsx — site', startedAt: at - 2 * hour, endedAt: at - 1.5 * hour },
      { id: 'b2', app: 'Browser', title: 'Harbour Pavilion brief — competition portal', startedAt: at - 1.5 * hour, endedAt: at - hour },
      { id: 'b3', app: 'Mail', title: 'Re: scope and timeline', startedAt: at - hour, endedAt: at - 0.75 * hour },
    ],
    savedReports: [{ id: 'sr1', name: 'Q2 Acme', from: '2026-04-01', to: '2026-06-30' }],
    activity: [
      { id: 'a1', ts: at - day, kind: 'invoice', detail: 'Invoice INV-0002 marked sent' },
      { id: 'a2', ts: at - 2 * day, kind: 'backup', detail: 'Backup created' },
      { id: 'a3', ts: at - 3 * day, kind: 'client', detail: 'Added client Blue Harbour Architects' },
    ],
  };
}
