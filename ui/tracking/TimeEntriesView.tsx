import { useCallback, useEffect, useMemo, useRef } from 'react';
import { isEntryLocked } from '../model/entryLock';
import { formatMoney } from '../model/money';
import type { Persona } from '../model/personas';
import { cachedEntryValue } from '../model/entryValues';
import { projectCurrencies } from '../model/projectCurrency';
import type { mutateDataSet } from '../model/store';
import type { DataSet, RecordId } from '../model/types';
import type { SetContextMenu } from '../shell/ContextMenu';
import type { DeleteHandler } from '../shell/undo';
import { keyHint } from '../shell/keyHint';
import { useViewVisit, useVisitState } from '../shell/viewVisit';
import { duplicateEntry, removeEntry } from './entryActions';
import { EntryRow, type EntryRowActions } from './EntryRow';
import { selectedCount, shownEntries, toggledSelection } from './entriesList';
import { ManualEntryCard } from './ManualEntryCard';
import { SpacerRow } from './SpacerRow';
import { useWindowedRows, windowedBodyClass } from './useWindowedRows';

export interface TimeEntriesViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  selected: ReadonlySet<RecordId>;
  setSelected: (selected: ReadonlySet<RecordId>) => void;
  go: (view: string) => void;
  del: DeleteHandler;
  search: string;
  focusedRow: number;
  setFocusedRow: (row: number) => void;
  setCtxMenu: SetContextMenu;
  persona: Persona;
}

/** Every recorded entry, newest first, narrowed by the toolbar search. */
export function TimeEntriesView(props: TimeEntriesViewProps) {
  const { db, mutate, selected, setSelected, go, del, search, focusedRow, setFocusedRow, setCtxMenu, persona } = props;
  const shown = useMemo(() => shownEntries(db, search), [db.entries, db.projects, search]);
  const [anchor, setAnchor] = useVisitState(() => -1);
  const now = Date.now();
  const count = useMemo(() => selectedCount(selected, db.entries), [selected, db.entries]);
  const projectName = useMemo(() => new Map(db.projects.map((p) => [p.id, p.name] as const)), [db.projects]);
  const taskName = useMemo(() => new Map(db.tasks.map((t) => [t.id, t.name] as const)), [db.tasks]);
  const currencyOf = projectCurrencies(db);
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const rows = useWindowedRows(shown.length, bodyRef, 'entries');

  // Row handlers read the latest state through a ref, so the rows' props stay equal between
  // renders and unchanged rows are not drawn again.
  const latest = useRef({ db, selected, shown, anchor });
  latest.current = { db, selected, shown, anchor };

  const toggleEntrySelection = useCallback(
    (id: RecordId, position?: number, event?: { shiftKey: boolean }) => {
      const state = latest.current;
      const result = toggledSelection(
        { selected: state.selected, shown: state.shown, entries: state.db.entries, settings: state.db.settings, now: Date.now(), anchor: state.anchor },
        id,
        position,
        event?.shiftKey === true,
      );
      if (!result) return;
      setSelected(result.selected);
      setAnchor(result.anchor);
    },
    [setSelected, setAnchor],
  );

  const actions = useMemo<EntryRowActions>(
    () => ({
      toggleEntrySelection,
      focus: setFocusedRow,
      saveNote: (id, note) =>
        mutate((draft) => {
          const found = draft.entries.find((e) => e.id === id);
          if (found) found.note = note;
        }),
      duplicate: (id) => mutate((draft) => void duplicateEntry(draft, id, Date.now())),
      openMenu: (id, position, x, y) => {
        const state = latest.current;
        const entry = state.db.entries.find((e) => e.id === id);
        if (!entry) return;
        const locked = isEntryLocked(entry, state.db.settings, Date.now());
        const isSelected = state.selected.has(id);
        const selectable = !entry.invoicedId && entry.billable === true && !locked;
        setCtxMenu({
          x,
          y,
          items: [
            { label: isSelected ? 'Unselect' : 'Select for invoice', action: () => toggleEntrySelection(id, position), disabled: !isSelected && !selectable },
            { label: 'Duplicate (start now)', action: () => mutate((draft) => void duplicateEntry(draft, id, Date.now())), disabled: locked },
            { label: '---' },
            { label: 'Delete entry', action: () => del(removeEntry(id), 'Deleted entry'), danger: true, disabled: locked },
          ],
        });
      },
    }),
    [toggleEntrySelection, setFocusedRow, mutate, setCtxMenu, del],
  );

  const { revealRow } = rows;
  const { visit } = useViewVisit();
  useEffect(() => revealRow(focusedRow), [focusedRow, revealRow, visit]);

  return (
    <div>
      <div className="headrow">
        <h1>Time Entries</h1>
        <div>
          {count > 0 && <span className="mono sub">{count} selected · </span>}
          <button type="button" className="btn primary" disabled={count === 0} onClick={() => go('builder')}>
            Invoice selected {keyHint('Mod+I')}
          </button>
        </div>
      </div>
      {db.projects.length > 0 && <ManualEntryCard db={db} mutate={mutate} persona={persona} />}
      <table className="grid">
        <thead>
          <tr>
            <th />
            <th>Date</th>
            <th>Project</th>
            <th>Note</th>
            <th className="num">Duration</th>
            <th className="num">Amount</th>
            <th />
          </tr>
        </thead>
        <tbody ref={bodyRef} className={windowedBodyClass}>
          {db.entries.length === 0 && (
            <tr>
              <td colSpan={7} className="empty">
                No entries. Start a timer up top, or drag a CSV in.
              </td>
            </tr>
          )}
          <SpacerRow height={rows.before} columns={7} />
          {shown.slice(rows.start, rows.end).map((entry, i) => {
            const position = rows.start + i;
            return (
              <EntryRow
                key={entry.id}
                entry={entry}
                position={position}
                selected={selected.has(entry.id)}
                focused={position === focusedRow}
                locked={isEntryLocked(entry, db.settings, now)}
                projectName={projectName.get(entry.projectId) ?? ''}
                taskName={entry.taskId ? (taskName.get(entry.taskId) ?? null) : null}
                amount={
                  entry.billable === true
                    ? formatMoney(currencyOf.get(entry.projectId) ?? db.settings.currency, cachedEntryValue(db, entry))
                    : null
                }
                actions={actions}
              />
            );
          })}
          <SpacerRow height={rows.after} columns={7} />
        </tbody>
      </table>
    </div>
  );
}
