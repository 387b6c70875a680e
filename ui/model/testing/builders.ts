// Small record builders for tests: a complete record from the fields a case cares about.
import { normalizeDataSet } from '../normalize';
import type { Client, DataSet, Expense, Project, TimeEntry } from '../types';

export function dataSet(partial: Partial<DataSet> = {}): DataSet {
  return normalizeDataSet(partial);
}

export function client(fields: Partial<Client> & { id: string }): Client {
  return { name: fields.id, email: '', address: '', defaultRate: 0, ...fields };
}

export function project(fields: Partial<Project> & { id: string }): Project {
  return { clientId: 'c1', name: fields.id, rate: 0, archived: false, ...fields };
}

/** An entry starting at `startedAt` lasting `minutes`. */
export function entry(fields: Partial<TimeEntry> & { id: string; minutes?: number }): TimeEntry {
  const { minutes = 60, ...rest } = fields;
  const startedAt = rest.startedAt ?? new Date(2024, 2, 1, 9, 0).getTime();
  return {
    projectId: 'p1',
    taskId: null,
    note: '',
    tags: [],
    billable: true,
    invoicedId: null,
    ...rest,
    startedAt,
    endedAt: rest.endedAt ?? startedAt + minutes * 60_000,
  };
}

export function expense(fields: Partial<Expense> & { id: string }): Expense {
  return {
    clientId: 'c1',
    projectId: null,
    date: new Date(2024, 2, 1).getTime(),
    description: fields.id,
    amount: 0,
    billable: true,
    invoicedId: null,
    ...fields,
  };
}
