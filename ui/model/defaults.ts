import type { DataSet, Settings } from './types';

/** The settings of a new data set, in their fixed key order. */
export function defaultSettings(): Settings {
  return {
    businessName: '',
    address: '',
    taxId: '',
    currency: '₹',
    invoicePrefix: 'INV-2026-',
    nextInvoiceNumber: 1,
    paymentTerms: 'Net 30. Thank you.',
    dueDays: 30,
    taxRate: 18,
    taxLabel: 'GST',
    runningTimer: null,
    idleMinutes: 10,
    onboarded: false,
    roundMinutes: 0,
    dailyGoalHours: 0,
    remindAt: '',
    lockAfterDays: 0,
    requireNote: false,
    timelineEnabled: false,
    timelineIntervalSec: 15,
  };
}

/** Fourteen empty collections and the default settings. */
export function defaultDataSet(): DataSet {
  return {
    clients: [],
    projects: [],
    tasks: [],
    entries: [],
    invoices: [],
    estimates: [],
    expenses: [],
    recurring: [],
    templates: [],
    favorites: [],
    timeline: [],
    events: [],
    savedReports: [],
    activity: [],
    settings: defaultSettings(),
  };
}
