// Record types of the whole data set. Every record is plain JSON: it crosses `load_db` and
// `save_db` as text, so no class instances, Dates or undefined-valued keys live in here.

/** Milliseconds since the Unix epoch, from the local clock. */
export type EpochMs = number;
/** A duration in milliseconds. */
export type DurationMs = number;
/** A decimal number of hours. */
export type Hours = number;
/** A number of minutes. */
export type Minutes = number;
/** A plain amount in the currency named by a symbol (the client's or the settings'). */
export type Amount = number;
/** An amount per hour (or per unit on estimate and expense lines). */
export type RatePerHour = number;
/** A percentage, e.g. 18 for 18 %. */
export type Percent = number;
/** A local calendar day as "YYYY-MM-DD". */
export type DayText = string;
export type RecordId = string;

export interface Client {
  id: RecordId;
  name: string;
  email: string;
  address: string;
  defaultRate: RatePerHour;
  /** A currency symbol; absent or empty means the settings' currency. */
  currency?: string;
}

export interface RateChange {
  /** The rate applies from this day's local midnight. */
  from: DayText;
  rate: RatePerHour;
}

export interface Project {
  id: RecordId;
  clientId: RecordId;
  name: string;
  rate: RatePerHour;
  archived: boolean;
  rateHistory?: RateChange[];
  /** Absent, 0 or not a number: no budget. */
  budgetHours?: Hours;
  /** Absent or 0: billed by the hour. */
  fixedFee?: Amount;
  fixedFeeInvoicedId?: RecordId | null;
  /** Internal cost per hour; never billed. */
  costRate?: RatePerHour;
}

export interface Task {
  id: RecordId;
  projectId: RecordId;
  name: string;
  archived: boolean;
}

export interface TimeEntry {
  id: RecordId;
  projectId: RecordId;
  taskId?: RecordId | null;
  startedAt: EpochMs;
  endedAt: EpochMs;
  note: string;
  tags?: string[];
  billable: boolean;
  invoicedId?: RecordId | null;
}

export interface InvoiceLine {
  description: string;
  /** Hours; the quantity on estimate lines; 0 on fixed-fee lines; 1 on expense lines. */
  hours: number;
  rate: RatePerHour;
  amount: Amount;
}

export interface Payment {
  date: EpochMs;
  amount: Amount;
  method: 'manual';
  ref: string;
}

export type InvoiceStatus = 'draft' | 'sent' | 'paid' | 'void';

export interface Invoice {
  id: RecordId;
  number: string;
  clientId: RecordId;
  issuedAt: EpochMs;
  dueAt: EpochMs;
  status: InvoiceStatus;
  payments: Payment[];
  /** Amount credited; counts as paid. Absent reads as 0. */
  creditNote?: Amount;
  lines: InvoiceLine[];
  /** Sum of the line amounts, unrounded. */
  subtotal: Amount;
  taxRate: Percent;
  taxLabel: string;
  /** Whole currency units. */
  total: Amount;
  notes: string;
  hideStripe?: boolean;
  hideUpi?: boolean;
}

export type EstimateStatus = 'draft' | 'sent' | 'accepted' | 'declined' | 'converted';

export interface Estimate {
  id: RecordId;
  number: string;
  clientId: RecordId;
  issuedAt: EpochMs;
  status: EstimateStatus;
  lines: InvoiceLine[];
  subtotal: Amount;
  taxRate: Percent;
  taxLabel: string;
  total: Amount;
  notes: string;
}

export interface Expense {
  id: RecordId;
  clientId: RecordId | null;
  projectId: RecordId | null;
  /** Local midnight of the chosen day. */
  date: EpochMs;
  description: string;
  amount: Amount;
  billable: boolean;
  receiptName?: string;
  invoicedId: RecordId | null;
}

export type CadenceUnit = 'days' | 'weeks' | 'months';

export interface RecurringInvoice {
  id: RecordId;
  clientId: RecordId;
  description: string;
  amount: Amount;
  /** Older form of the period count. */
  cadenceMonths: number;
  /** Anything else reads as "months". */
  cadenceUnit?: string;
  cadenceEvery?: number;
  lastDayOfMonth?: boolean;
  /** Anything but "tracked" reads as "fixed". */
  kind?: string;
  nextRun: DayText;
  active: boolean;
  builtCount?: number;
  completed?: boolean;
  endAfter?: number;
}

export interface ProjectTemplate {
  id: RecordId;
  name: string;
  rate: RatePerHour;
  budgetHours?: Hours;
  tasks: string[];
}

/** Declared and kept; nothing reads or writes its records. */
export interface Favorite {
  id: RecordId;
  [key: string]: unknown;
}

export interface TimelineBlock {
  id: RecordId;
  app: string;
  title: string;
  startedAt: EpochMs;
  endedAt: EpochMs;
}

export interface CalendarEvent {
  id: RecordId;
  title: string;
  start: EpochMs;
  end: EpochMs;
}

export interface SavedReport {
  id: RecordId;
  name: string;
  from: DayText;
  to: DayText;
}

export type ActivityKind = 'backup' | 'deleted' | 'email' | 'client' | 'project' | 'invoice' | 'import';

export interface ActivityItem {
  id: RecordId;
  ts: EpochMs;
  kind: ActivityKind;
  detail: string;
}

export interface RunningTimer {
  projectId: RecordId;
  taskId: RecordId | null;
  note: string;
  startedAt: EpochMs;
}

export type XeroDateFormat = 'DD/MM/YYYY' | 'YYYY-MM-DD';

export interface Settings {
  businessName: string;
  address: string;
  taxId: string;
  currency: string;
  invoicePrefix: string;
  nextInvoiceNumber: number;
  paymentTerms: string;
  dueDays: number;
  taxRate: Percent;
  taxLabel: string;
  runningTimer: RunningTimer | null;
  idleMinutes: Minutes;
  onboarded: boolean;
  /** 0 or less means the 15-minute default step. */
  roundMinutes: Minutes;
  dailyGoalHours: Hours;
  /** "HH:MM", or "" for no reminder. */
  remindAt: string;
  lockAfterDays: number;
  requireNote: boolean;
  timelineEnabled: boolean;
  timelineIntervalSec: number;
  // Absent from a new data set; readers apply the fallback named in each comment.
  /** Persona slug; absent reads as "general". */
  persona?: string;
  /** Absent reads as 0 (off). */
  pomodoroMinutes?: Minutes;
  /** Absent reads as 1. */
  nextEstimateNumber?: number;
  upiLink?: string;
  stripeLink?: string;
  xeroAccountCode?: string;
  xeroTaxType?: string;
  /** Absent reads as the settings' currency. */
  xeroCurrency?: string;
  /** Absent reads as "DD/MM/YYYY". */
  xeroDateFormat?: XeroDateFormat;
  [key: string]: unknown;
}

export interface DataSet {
  clients: Client[];
  projects: Project[];
  tasks: Task[];
  entries: TimeEntry[];
  invoices: Invoice[];
  estimates: Estimate[];
  expenses: Expense[];
  recurring: RecurringInvoice[];
  templates: ProjectTemplate[];
  favorites: Favorite[];
  timeline: TimelineBlock[];
  events: CalendarEvent[];
  savedReports: SavedReport[];
  activity: ActivityItem[];
  settings: Settings;
  /** Keys beyond these are kept in memory and written back with the set. */
  [key: string]: unknown;
}

/** The fourteen collections, in their fixed order. */
export const collectionNames = [
  'clients',
  'projects',
  'tasks',
  'entries',
  'invoices',
  'estimates',
  'expenses',
  'recurring',
  'templates',
  'favorites',
  'timeline',
  'events',
  'savedReports',
  'activity',
] as const;

export type CollectionName = (typeof collectionNames)[number];
