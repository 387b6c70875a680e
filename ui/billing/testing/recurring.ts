// A complete recurring template from the fields a test cares about: a fixed monthly retainer.
import type { DayText, RecurringInvoice } from '../../model/types';

export function recurringTemplate(fields: Partial<RecurringInvoice> & { id: string; nextRun: DayText }): RecurringInvoice {
  return {
    clientId: 'c1',
    description: 'Retainer',
    amount: 1500,
    cadenceMonths: 1,
    cadenceUnit: 'months',
    cadenceEvery: 1,
    kind: 'fixed',
    active: true,
    builtCount: 0,
    completed: false,
    ...fields,
  };
}
