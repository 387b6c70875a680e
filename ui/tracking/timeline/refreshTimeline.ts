// One 5-second refresh of the timeline view. Contract: page thread only; needs the native
// bridge.
import { adoptCompanionRows } from '../../model/adoptCompanionRows';
import { invokeNative } from '../../model/bridge';
import { freezeData, freezeValue } from '../../model/frozen';
import { splitLoadReply } from '../../model/loadGeneration';
import { normalizeDataSet } from '../../model/normalize';
import { adoptLoadGeneration, getDataSet, replaceTimeline } from '../../model/store';
import type { TimelineBlock } from '../../model/types';
import { timelineSignature } from './timelineDay';

/** `taken`: the timeline moved and the stored one replaced it; `kept`: it had not moved; `failed`: no usable reply. */
export type RefreshOutcome = 'taken' | 'kept' | 'failed';

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

interface TimelineRead {
  /** The stored blocks sent (frozen), or null when the stored signature is the one asked with. */
  blocks: readonly TimelineBlock[] | null;
  /** Set when `blocks` are only those that do not end before this (the asked latest end). */
  since: number | null;
  /** The stored blocks' signature. */
  signature: unknown;
}

// One `load_timeline`; the companion's rows it brings are taken in at once, and with them its
// generation.
async function readTimeline(signature: string): Promise<TimelineRead | null> {
  const requested = getDataSet();
  let reply: unknown;
  try {
    reply = JSON.parse(await invokeNative('load_timeline', { signature }));
  } catch {
    return null;
  }
  if (!isObject(reply)) return null;
  const loaded = normalizeDataSet({ clients: reply.clients, projects: reply.projects, entries: reply.entries, timeline: reply.timeline });
  adoptCompanionRows(requested, loaded);
  adoptLoadGeneration(splitLoadReply(reply).generation);
  return {
    // Frozen now, as the set's timeline will be: a frozen list's signature is worked out once,
    // and the swap finds nothing left to freeze.
    blocks: Array.isArray(reply.timeline) ? freezeData(loaded.timeline) : null,
    since: typeof reply.timelineSince === 'number' ? reply.timelineSince : null,
    signature: reply.timelineSignature,
  };
}

/**
 * `base` with each of `changed` in place of the block of its id and the rest appended, frozen
 * as the set's timeline is (its blocks are: the set's and the reply's). Only a block that does not end before `since` can have changed, so
 * only those are looked up.
 */
function laidOver(base: readonly TimelineBlock[], changed: readonly TimelineBlock[], since: number): readonly TimelineBlock[] {
  const at = new Map<string, number>();
  for (let i = 0; i < base.length; i++) {
    const block = base[i]!;
    if (!(typeof block.endedAt === 'number' && block.endedAt < since)) at.set(block.id, i);
  }
  const out = base.slice();
  for (const block of changed) {
    const i = at.get(block.id);
    if (i === undefined) out.push(block);
    else out[i] = block;
  }
  return freezeValue(out);
}

/**
 * `refreshTimeline`: reads the database's timeline through `load_timeline`, which sends
 * nothing while the stored blocks' signature is the page's, and otherwise the blocks that do
 * not end before the page's latest end (a longer last block, new ones). Laid over the page's
 * blocks they must give the stored signature; when they do not (blocks were pruned), the whole
 * timeline is read. Blocks whose signature differs from the set's timeline replace it;
 * nothing else of the set is touched, so a change still waiting for its save, or made while
 * the reply travels, stays. The capture server's new rows in a reply are taken in (see
 * `adoptCompanionRows`). A failed command or an unreadable reply changes nothing.
 */
export async function refreshTimeline(): Promise<RefreshOutcome> {
  const requested = getDataSet().timeline;
  const read = await readTimeline(timelineSignature(requested));
  if (read === null) return 'failed';
  if (read.blocks === null) return 'kept';
  let blocks = read.since === null ? read.blocks : laidOver(requested, read.blocks, read.since);
  if (read.since !== null && timelineSignature(blocks) !== read.signature) {
    const whole = await readTimeline('');
    if (whole === null || whole.blocks === null) return 'failed';
    blocks = whole.blocks;
  }
  if (timelineSignature(blocks) === timelineSignature(getDataSet().timeline)) return 'kept';
  replaceTimeline(blocks);
  return 'taken';
}
