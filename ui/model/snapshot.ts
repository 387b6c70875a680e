import { current, isDraft, type Draft } from 'immer';
import { freezeData } from './frozen';

/**
 * The value as it stands, for reading only. Inside a change it is a draft, and walking a whole
 * collection through a draft makes a draft of every record it touches (seconds for an invoice
 * of a few thousand entries); the snapshot shares every untouched part with the frozen set
 * and copies only what the change has edited so far, frozen as the store freezes its sets.
 * Never hand its records back for editing.
 */
export function readOnlySnapshot<T extends object>(value: T): T {
  return isDraft(value) ? freezeData(current(value as Draft<T>)) : value;
}
