import { memo, useCallback, useMemo, useState } from 'react';
import { toDayString } from '../../model/days';
import { hasNativeBridge } from '../../model/bridge';
import type { mutateDataSet } from '../../model/store';
import { showToast } from '../../model/toast';
import type { DataSet, RecordId } from '../../model/types';
import { useAfterFirstFrame } from '../../shell/afterFirstFrame';
import { appendEntry } from '../manualEntry';
import { TimelineBlocks } from './TimelineBlocks';
import { TimelineOff } from './TimelineOff';
import { blockHours, dayBlocks, entryFromBlocks, loggedBlocksToast, tickedBlocks } from './timelineDay';
import { useTimelineRefresh } from './useTimelineRefresh';

export interface TimelineViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
}

/**
 * The captured window timeline of one day, turned into time a few blocks at a time. Drawn
 * again only when its props change, not at the root's every-second tick: the day's blocks and
 * the project list are long.
 */
export const TimelineView = memo(function TimelineView({ db, mutate }: TimelineViewProps) {
  const [day, setDay] = useState(() => toDayString());
  const [selection, setSelection] = useState<ReadonlySet<RecordId>>(() => new Set());
  const [projectId, setProjectId] = useState('');
  const [note, setNote] = useState('');
  const on = db.settings.timelineEnabled === true;
  useTimelineRefresh(on && hasNativeBridge());

  const blocks = useMemo(() => dayBlocks(db.timeline, day), [db.timeline, day]);
  // The same elements while the projects stay, so a new timeline leaves the picker alone.
  const projectOptions = useMemo(
    () =>
      db.projects
        .filter((p) => !p.archived)
        .map((p) => (
          <option key={p.id} value={p.id}>
            {p.name}
          </option>
        )),
    [db.projects],
  );
  // The picker lies under the day's blocks and starts with no project chosen: with hundreds
  // of projects its options follow once the view's first frame is on the screen.
  const allOptions = useAfterFirstFrame();
  const ticked = useMemo(() => tickedBlocks(blocks, selection), [blocks, selection]);
  const hours = useMemo(() => blockHours(blocks), [blocks]);
  const toggle = useCallback(
    (id: RecordId) =>
      setSelection((s) => {
        const next = new Set(s);
        if (!next.delete(id)) next.add(id);
        return next;
      }),
    [],
  );
  const setEnabled = (enabled: boolean) =>
    mutate((draft) => {
      draft.settings.timelineEnabled = enabled;
    });

  if (!on) return <TimelineOff intervalSec={Number(db.settings.timelineIntervalSec) || 15} onEnable={() => setEnabled(true)} />;

  const logBlocksAsEntry = () => {
    const entry = entryFromBlocks(ticked, projectId, note);
    if ('error' in entry) {
      showToast(entry.error);
      return;
    }
    mutate((draft) => appendEntry(draft, entry));
    showToast(loggedBlocksToast(ticked, db.projects.find((p) => p.id === projectId)?.name ?? ''));
    setSelection(new Set());
    setNote('');
  };

  return (
    <div>
      <div className="headrow">
        <div>
          <h1>Timeline</h1>
          <div className="sub">
            Private, on-device — {hours.toFixed(1)}h captured today · {blocks.length} blocks
          </div>
        </div>
        <div style={{ display: 'flex', gap: 8, alignItems: 'center' }}>
          <input type="date" aria-label="Day" value={day} onChange={(e) => setDay(e.target.value)} />
          <button type="button" className="btn sm" onClick={() => setDay(toDayString())}>
            Today
          </button>
          <label className="mono">
            <input type="checkbox" checked={on} onChange={(e) => setEnabled(e.target.checked)} /> on
          </label>
        </div>
      </div>
      {blocks.length === 0 ? (
        <div className="empty card">
          No blocks today. Leave it on and work — titles appear here every ~15s.
          <div className="sub">App must stay open (tray is fine).</div>
        </div>
      ) : (
        <>
          <TimelineBlocks blocks={blocks} selection={selection} onToggle={toggle} />
          <div className="card pad" style={{ marginTop: 14, display: 'flex', gap: 10, alignItems: 'center', flexWrap: 'wrap' }}>
            <span className="sub mono">
              {selection.size} selected · {blockHours(ticked).toFixed(1)}h
            </span>
            <select aria-label="Project" value={projectId} onChange={(e) => setProjectId(e.target.value)}>
              <option value="">Pick project…</option>
              {allOptions && projectOptions}
            </select>
            <input aria-label="Note" placeholder="Note (optional)" value={note} onChange={(e) => setNote(e.target.value)} />
            <button type="button" className="btn primary" disabled={selection.size === 0 || projectId === ''} onClick={logBlocksAsEntry}>
              Log as entry
            </button>
            <button type="button" className="btn sm" disabled={selection.size === 0} onClick={() => setSelection(new Set())}>
              Clear
            </button>
          </div>
        </>
      )}
      <div className="sub" style={{ marginTop: 10 }}>
        Blocks are local, merged if same app+title within ~30s. Select a few, pick a project, log as one entry. Tags: timeline.
      </div>
    </div>
  );
});
