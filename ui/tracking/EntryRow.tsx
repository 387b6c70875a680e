import { memo, type MouseEvent, type SyntheticEvent } from 'react';
import { formatDurationHm } from '../model/durations';
import { entryDateText } from './entryText';
import { InlineNoteEditor } from './InlineNoteEditor';
import type { TimeEntry } from '../model/types';
import { deleteLinkButton } from '../shell/DeleteLinkButton';
import { removeEntry } from './entryActions';

export interface EntryRowActions {
  toggleEntrySelection: (id: string, position?: number, event?: { shiftKey: boolean }) => void;
  focus: (position: number) => void;
  saveNote: (id: string, note: string) => void;
  duplicate: (id: string) => void;
  openMenu: (id: string, position: number, x: number, y: number) => void;
}

interface EntryRowProps {
  entry: TimeEntry;
  position: number;
  selected: boolean;
  focused: boolean;
  locked: boolean;
  projectName: string;
  taskName: string | null;
  /** The formatted amount of a billable entry; null when not billable. */
  amount: string | null;
  actions: EntryRowActions;
}

function modifierClick(event: MouseEvent): boolean {
  return event.metaKey || event.ctrlKey || event.shiftKey;
}

/** One row of the entries list. */
export const EntryRow = memo(function EntryRow({
  entry,
  position,
  selected,
  focused,
  locked,
  projectName,
  taskName,
  amount,
  actions,
}: EntryRowProps) {
  const invoiced = Boolean(entry.invoicedId);
  const selectable = !invoiced && entry.billable === true && !locked;
  const note = String(entry.note ?? '');
  const tags = Array.isArray(entry.tags) ? entry.tags : [];
  const stopDefault = (event: SyntheticEvent) => event.preventDefault();

  return (
    <tr
      data-row={position}
      tabIndex={0}
      className={selected || focused ? 'row-selected' : undefined}
      aria-selected={selected}
      draggable={!locked}
      onFocus={() => actions.focus(position)}
      onClick={(event) => {
        if (!modifierClick(event)) return;
        event.preventDefault();
        actions.toggleEntrySelection(entry.id, position, event);
      }}
      onKeyDown={(event) => {
        if (event.key !== 'Enter') return;
        event.preventDefault();
        actions.toggleEntrySelection(entry.id, position);
      }}
      onDragStart={(event) => {
        if (locked) {
          stopDefault(event);
          return;
        }
        event.dataTransfer.setData('text/plain', entry.id);
        event.currentTarget.style.opacity = '0.5';
      }}
      onDragEnd={(event) => {
        event.currentTarget.style.opacity = '';
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        actions.openMenu(entry.id, position, event.clientX, event.clientY);
      }}
    >
      <td>
        <input
          type="checkbox"
          aria-label={`Select ${note === '' ? 'entry' : note}`}
          checked={selected}
          disabled={!selectable}
          // The row's own click handling must not toggle the entry a second time.
          onClick={(event) => event.stopPropagation()}
          onChange={(event) => actions.toggleEntrySelection(entry.id, position, event.nativeEvent as unknown as { shiftKey: boolean })}
        />
      </td>
      <td className="mono">{entryDateText(entry.startedAt)}</td>
      <td>
        {projectName}
        {entry.billable !== true && (
          <>
            {' '}
            <span className="chip dimchip">non-billable</span>
          </>
        )}
        {taskName !== null && <span className="sub"> · {taskName}</span>}
      </td>
      <td className="sub">
        {locked ? note : <InlineNoteEditor note={note} label={`Note of ${note === '' ? 'entry' : note}`} onSave={(text) => actions.saveNote(entry.id, text)} />}
        {tags.length > 0 && (
          <span className="tagrow">
            {tags.map((tag, i) => (
              <span key={i} className="chip tag">
                {tag}
              </span>
            ))}
          </span>
        )}
      </td>
      <td className="num mono">{formatDurationHm(entry.endedAt - entry.startedAt)}</td>
      <td className="num mono">{invoiced ? <span className="stamp">invoiced</span> : amount}</td>
      <td className="num" style={{ whiteSpace: 'nowrap' }}>
        {!locked && (
          <>
            <button type="button" className="linkbtn" title="Duplicate (starts now)" onClick={() => actions.duplicate(entry.id)}>
              ⧉
            </button>{' '}
            {deleteLinkButton('Delete entry', '✕', removeEntry(entry.id))}
          </>
        )}
      </td>
    </tr>
  );
});
