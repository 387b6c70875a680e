// The blocks of one chosen local day and the entry a few ticked ones become. A day runs from
// its local midnight to the next one, so a day of a daylight-saving change is 23 or 25 hours.
import { addLocalDays, dayStartMs } from '../../model/days';
import { isFrozenValue } from '../../model/frozen';
import type { DayText, EpochMs, Hours, RecordId, TimeEntry, TimelineBlock } from '../../model/types';

const hourMs = 3_600_000;

/** The local midnights that start and end the day, or null when the text is no day. */
export function dayRange(day: DayText): { start: EpochMs; end: EpochMs } | null {
  const start = dayStartMs(day);
  if (start === null || !Number.isFinite(start)) return null;
  return { start, end: addLocalDays(start, 1) };
}

// The passes below walk a whole day's blocks (thousands) at every refresh that moved: plain
// loops without a call per block, and the day, gathered in the sampler's order (by start), is
// sorted only when that order was broken.

/** The blocks that start on the day, earliest first. */
export function dayBlocks(timeline: readonly TimelineBlock[], day: DayText): TimelineBlock[] {
  const range = dayRange(day);
  if (!range) return [];
  const out: TimelineBlock[] = [];
  let inOrder = true;
  for (let i = 0; i < timeline.length; i++) {
    const block = timeline[i]!;
    if (block.startedAt < range.start || block.startedAt >= range.end) continue;
    if (out.length > 0 && block.startedAt < out[out.length - 1]!.startedAt) inOrder = false;
    out.push(block);
  }
  return inOrder ? out : out.sort((a, b) => a.startedAt - b.startedAt);
}

/** The blocks whose id is in `selection`, in their order. */
export function tickedBlocks(blocks: readonly TimelineBlock[], selection: ReadonlySet<RecordId>): TimelineBlock[] {
  const out: TimelineBlock[] = [];
  if (selection.size === 0) return out;
  for (let i = 0; i < blocks.length; i++) if (selection.has(blocks[i]!.id)) out.push(blocks[i]!);
  return out;
}

function blockMs(block: TimelineBlock): number {
  return block.endedAt - block.startedAt;
}

/** The blocks' summed length in hours. */
export function blockHours(blocks: readonly TimelineBlock[]): Hours {
  let ms = 0;
  for (let i = 0; i < blocks.length; i++) ms += blockMs(blocks[i]!);
  return ms / hourMs;
}

/** "<1m" under 0.02 hours (72 seconds), else the hours with one decimal. */
export function blockDurationText(block: TimelineBlock): string {
  const hours = blockMs(block) / hourMs;
  return hours < 0.02 ? '<1m' : `${hours.toFixed(1)}h`;
}

// A frozen list never changes, so its signature is worked out once: the refresh asks with the
// set's every 5 seconds.
const signatures = new WeakMap<readonly TimelineBlock[], string>();

/** Count and latest end: a new block or a longer last one changes it. */
export function timelineSignature(blocks: readonly TimelineBlock[]): string {
  const known = signatures.get(blocks);
  if (known !== undefined) return known;
  let latest = 0;
  for (let i = 0; i < blocks.length; i++) {
    const end = blocks[i]!.endedAt;
    latest = Math.max(latest, typeof end === 'number' ? end : 0);
  }
  const signature = `${blocks.length}:${blocks.length === 0 ? 0 : latest}`;
  if (isFrozenValue(blocks)) signatures.set(blocks, signature);
  return signature;
}

export const pickProjectToast = 'Pick a project first.';
export const selectBlocksToast = 'Select at least one block.';

/**
 * One entry for the ticked blocks (earliest first): it starts where the first starts and lasts
 * as long as the blocks together, so the gaps between them are not logged.
 */
export function entryFromBlocks(
  ticked: readonly TimelineBlock[],
  projectId: RecordId,
  noteText: string,
): Omit<TimeEntry, 'id'> | { error: string } {
  if (projectId === '') return { error: pickProjectToast };
  if (blockHours(ticked) === 0) return { error: selectBlocksToast };
  const first = ticked[0]!;
  const duration = ticked.reduce((sum, b) => sum + blockMs(b), 0);
  const note = noteText.trim() || ticked.slice(0, 3).map((b) => b.title).join(' · ') || 'Timeline';
  return {
    projectId,
    taskId: null,
    startedAt: first.startedAt,
    endedAt: first.startedAt + duration,
    note,
    tags: ['timeline'],
    billable: true,
    invoicedId: null,
  };
}

/** "Logged 1.0h from 2 blocks to Site." */
export function loggedBlocksToast(ticked: readonly TimelineBlock[], projectName: string): string {
  const n = ticked.length;
  return `Logged ${blockHours(ticked).toFixed(1)}h from ${n} block${n === 1 ? '' : 's'} to ${projectName}.`;
}
