import { memo, useRef } from 'react';
import type { RecordId, TimelineBlock } from '../../model/types';
import { clockText } from '../localText';
import { SpacerRow } from '../SpacerRow';
import { useWindowedRows, windowedBodyClass } from '../useWindowedRows';
import { blockDurationText } from './timelineDay';

interface TimelineBlocksProps {
  blocks: readonly TimelineBlock[];
  selection: ReadonlySet<RecordId>;
  onToggle: (id: RecordId) => void;
}

const BlockRow = memo(function BlockRow({ block, position, ticked, onToggle }: { block: TimelineBlock; position: number; ticked: boolean; onToggle: (id: RecordId) => void }) {
  return (
    <tr data-row={position} className={ticked ? 'row-selected' : undefined}>
      <td>
        <input type="checkbox" aria-label={`Select ${block.title}`} checked={ticked} onChange={() => onToggle(block.id)} />
      </td>
      <td className="mono sub">
        {clockText(block.startedAt)} — {clockText(block.endedAt)}
      </td>
      <td>
        <span className="chip tag">{block.app}</span>
      </td>
      <td className="sub" title={block.title}>
        <div style={{ maxWidth: 360, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>{block.title}</div>
      </td>
      <td className="num mono">{blockDurationText(block)}</td>
    </tr>
  );
});

/** The day's blocks; a long day draws only the rows near the viewport. */
export function TimelineBlocks({ blocks, selection, onToggle }: TimelineBlocksProps) {
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const rows = useWindowedRows(blocks.length, bodyRef, 'timeline blocks');
  return (
    <table className="grid">
      <thead>
        <tr>
          <th />
          <th>Time</th>
          <th>App</th>
          <th>Title</th>
          <th className="num">Duration</th>
        </tr>
      </thead>
      <tbody ref={bodyRef} className={windowedBodyClass}>
        <SpacerRow height={rows.before} columns={5} />
        {blocks.slice(rows.start, rows.end).map((block, i) => (
          <BlockRow key={block.id} block={block} position={rows.start + i} ticked={selection.has(block.id)} onToggle={onToggle} />
        ))}
        <SpacerRow height={rows.after} columns={5} />
      </tbody>
    </table>
  );
}
