import { current, freeze, isDraft, type Draft } from 'immer';

/**
 * The value as it stands, for reading only. Inside a change it is a draft, and walking a whole
 * collection through a draft makes a draft of every record it touches (seconds for an invoice
 * of a few thousand entries); the snapshot shares every untouched part with the frozen set
 * and copies only what the change has edited so far. Never hand its records back for editing.
 */
export function readOnlySnapshot<T extends object>(value: T): T {
  return isDraft(value) ? (freeze(current(value as Draft<T>), true) as T) : value;
}
