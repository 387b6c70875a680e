// What the first-run wizard writes. Each step may be passed more than once (the user goes back
// and forward), so the client step updates what it made before instead of adding a second set.
import { toDayString } from '../model/days';
import { newId } from '../model/ids';
import type { Persona } from '../model/personas';
import { readAmountField, readDecimal, type NumberFieldRule } from '../model/textFields';
import type { DataSet, EpochMs, Hours, RecordId } from '../model/types';

export interface FirstClientForm {
  clientName: string;
  projectName: string;
  rate: string;
}

export const firstRateRule: NumberFieldRule = { name: 'Rate', optional: true };

/** The records the client step made, so a second pass can find them again. */
export interface FirstClientIds {
  clientId: RecordId;
  projectId: RecordId;
  taskIds: RecordId[];
}

/** The rate field as a number (0 when empty), or the refusal toast. */
export function firstRate(text: string): { value: number } | { error: string } {
  const read = readAmountField(text, firstRateRule);
  return 'error' in read ? read : { value: read.value ?? 0 };
}

/**
 * Writes the first client, its project and the persona's starter tasks into `db` (the copy
 * inside a change), at the hourly `rate` read from the form with `firstRate`. With the ids of an earlier pass, the same records are updated and the
 * starter tasks replaced only when the persona's list differs. Returns the ids to keep.
 */
export function saveFirstClient(
  db: DataSet,
  form: Omit<FirstClientForm, 'rate'>,
  rate: number,
  persona: Persona,
  earlier: FirstClientIds | null,
  now: EpochMs,
): FirstClientIds {
  const today = toDayString(now);
  const clientFields = { name: form.clientName.trim(), defaultRate: rate, currency: db.settings.currency };
  const projectFields = { name: form.projectName.trim(), rate, rateHistory: [{ from: today, rate }] };

  let client = earlier ? db.clients.find((c) => c.id === earlier.clientId) : undefined;
  if (client) Object.assign(client, clientFields);
  else {
    client = { id: newId(db.clients), email: '', address: '', ...clientFields };
    db.clients.push(client);
  }
  let project = earlier ? db.projects.find((p) => p.id === earlier.projectId) : undefined;
  if (project) Object.assign(project, projectFields, { clientId: client.id });
  else {
    project = { id: newId(db.projects), clientId: client.id, archived: false, ...projectFields };
    db.projects.push(project);
  }

  const projectId = project.id;
  const kept = earlier ? db.tasks.filter((t) => earlier.taskIds.includes(t.id) && t.projectId === projectId) : [];
  if (kept.length === persona.tasks.length && kept.every((t, i) => t.name === persona.tasks[i])) {
    return { clientId: client.id, projectId, taskIds: kept.map((t) => t.id) };
  }
  const dropped = new Set(kept.map((t) => t.id));
  db.tasks = db.tasks.filter((t) => !dropped.has(t.id));
  const taskIds = persona.tasks.map((name) => {
    const id = newId(db.tasks);
    db.tasks.push({ id, projectId, name, archived: false });
    return id;
  });
  return { clientId: client.id, projectId, taskIds };
}

export const hoursRefusedFirstToast = 'Hours need to be more than 0.';
export const welcomeToast = 'That’s the loop. Time to invoice to paid. Welcome.';
export const skippedToast = 'Skipped. You can set this up in Settings.';

/** The hours field as a decimal number, or null when it is no number above 0. */
export function firstHours(text: string): Hours | null {
  const value = readDecimal(text);
  return value !== null && value > 0 ? value : null;
}

/** Logs the first hours on the first project, ending now, and marks the set onboarded. */
export function logFirstEntry(db: DataSet, hours: Hours, note: string, now: EpochMs): void {
  const project = db.projects[0];
  if (project) {
    db.entries.push({
      id: newId(db.entries),
      projectId: project.id,
      taskId: null,
      startedAt: now - hours * 3_600_000,
      endedAt: now,
      note: note === '' ? 'First entry' : note,
      tags: [],
      billable: true,
      invoicedId: null,
    });
  }
  db.settings.onboarded = true;
}
