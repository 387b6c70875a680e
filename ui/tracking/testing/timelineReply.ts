// What `load_timeline` answers, for tests of the page side: nothing of the timeline while the
// stored blocks' signature is the one the page sent; otherwise the stored signature and the
// blocks that do not end before the sent signature's latest end (every block when it has
// none); and the companion's rows the page is not known to hold, with the generation they are
// handed out under (the native side sends one whenever there are any).
import type { DataSet, TimelineBlock } from '../../model/types';
import { timelineSignature } from '../timeline/timelineDay';

export type CompanionRows = Partial<Pick<DataSet, 'clients' | 'projects' | 'entries'>>;

export function timelineReply(stored: readonly TimelineBlock[], signature: string, companion: CompanionRows = {}, generation?: number): string {
  const storedSignature = timelineSignature(stored);
  const rows = generation === undefined ? companion : { ...companion, loadGeneration: generation };
  if (storedSignature === signature) return JSON.stringify(rows);
  const latest = signature.includes(':') ? Number(signature.slice(signature.indexOf(':') + 1)) : NaN;
  const moved = Number.isFinite(latest)
    ? { timeline: stored.filter((b) => !(b.endedAt < latest)), timelineSince: latest }
    : { timeline: stored };
  return JSON.stringify({ ...rows, ...moved, timelineSignature: storedSignature });
}
