import type { DateOrderChoice, EntriesCsvParse, ParsedEntryRow } from '../model/csvEntries';
import { sourceLabel } from '../model/csvEntries';
import { roundHalfUp } from '../model/decimal';
import { CsvFileInput } from './CsvFileInput';
import { entriesSummary, previewErrorLimit, previewRowLimit } from './importMessages';
import { PreviewErrors } from './PreviewErrors';

interface Props {
  preview: EntriesCsvParse | null;
  order: DateOrderChoice;
  onOrder: (order: DateOrderChoice) => void;
  onFileText: (text: string) => void;
  onImport: () => void;
}

const orderChoices: [DateOrderChoice, string][] = [
  ['auto', 'Auto-detect'],
  ['DMY', 'D/M/Y'],
  ['MDY', 'M/D/Y'],
];

function tagsText(row: ParsedEntryRow): string {
  const tags = row.person ? [...row.tags, `person:${row.person}`] : row.tags;
  return tags.length > 0 ? tags.join(', ') : '—';
}

export function EntriesImportTab({ preview, order, onOrder, onFileText, onImport }: Props) {
  return (
    <>
      <p className="sub">
        Format is auto-detected. Dry-run first — nothing is written until you confirm, and exact duplicates are skipped on re-import.
      </p>
      <div className="startrow">
        <CsvFileInput label="Time entries CSV file" onText={onFileText} previewShown={preview !== null} />
        <label>
          Dates:{' '}
          <select value={order} onChange={(e) => onOrder(e.target.value as DateOrderChoice)}>
            {orderChoices.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </label>
      </div>
      {preview && (
        <div className="card pad" aria-label="Time entries preview">
          <p>
            <span className="chip tag">{sourceLabel(preview.source)}</span>{' '}
            {entriesSummary(preview.rows.length, preview.errors.length, preview.dateOrder)}
          </p>
          <PreviewErrors errors={preview.errors.slice(0, previewErrorLimit)} />
          <table className="grid">
            <thead>
              <tr>
                <th>Date</th>
                <th>Client</th>
                <th>Project</th>
                <th>Note</th>
                <th>Tags</th>
                <th className="num">Hours</th>
              </tr>
            </thead>
            <tbody>
              {preview.rows.slice(0, previewRowLimit).map((row, i) => (
                <tr key={i}>
                  <td>{row.date}</td>
                  <td>{row.client}</td>
                  <td>{row.project}</td>
                  <td>{row.note}</td>
                  <td>{tagsText(row)}</td>
                  <td className="num">{roundHalfUp(row.hours, 2)}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p className="sub">…preview of first 8 rows. Exact duplicates are skipped automatically on re-import.</p>
          <button type="button" className="btn primary" disabled={preview.rows.length === 0} onClick={onImport}>
            Import {preview.rows.length} entries
          </button>
        </div>
      )}
      <p className="sub">Tip: after import, set rates on each project in Clients &amp; Projects — imported rows carry no rate.</p>
    </>
  );
}
