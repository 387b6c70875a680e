import { previewClientsProjects } from '../model/clientsImport';
import type { ClientsProjectsParse } from '../model/csvClients';
import { importedClientName } from '../model/entriesImport';
import type { Persona } from '../model/personas';
import type { DataSet } from '../model/types';
import { CsvFileInput } from './CsvFileInput';
import { clientsSummary, previewErrorLimit, previewRowLimit } from './importMessages';
import { PreviewErrors } from './PreviewErrors';

interface Props {
  db: DataSet;
  persona: Persona;
  preview: ClientsProjectsParse | null;
  onFileText: (text: string) => void;
  onImport: () => void;
}

export function ClientsImportTab({ db, persona, preview, onFileText, onImport }: Props) {
  const noun = persona.projectNoun.toLowerCase();
  const counts = preview ? previewClientsProjects(db, preview.rows) : null;
  return (
    <>
      <p className="sub">
        For a plain list of clients and {noun}s — no time entries needed. Dry-run first; matching is case-insensitive,
        re-importing the same file changes nothing, and an existing rate or budget is never overwritten.
      </p>
      <div className="startrow">
        <CsvFileInput label="Clients and projects CSV file" onText={onFileText} previewShown={preview !== null} />
      </div>
      {preview && counts && (
        <div className="card pad" aria-label="Clients preview">
          <p>{clientsSummary(counts, preview.errors.length, noun)}</p>
          <PreviewErrors errors={preview.errors.slice(0, previewErrorLimit)} />
          <table className="grid">
            <thead>
              <tr>
                <th>Client</th>
                <th>{persona.projectNoun}</th>
                <th className="num">Rate</th>
                <th className="num">Budget</th>
                <th>Tasks</th>
              </tr>
            </thead>
            <tbody>
              {preview.rows.slice(0, previewRowLimit).map((row, i) => (
                <tr key={i}>
                  <td>{row.client || <span className="sub">{importedClientName}</span>}</td>
                  <td>{row.project}</td>
                  <td className="num">{row.rate ?? '—'}</td>
                  <td className="num">{row.budgetHours !== undefined ? `${row.budgetHours}h` : '—'}</td>
                  <td>{row.tasks.length > 0 ? row.tasks.join(', ') : '—'}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p className="sub">…preview of first 8 rows.</p>
          <button type="button" className="btn primary" disabled={preview.rows.length === 0} onClick={onImport}>
            Import {preview.rows.length} row(s)
          </button>
        </div>
      )}
      <p className="sub">
        Columns are matched loosely: client/company, {noun}/matter/stage/campaign/job, rate, budget/hours, tasks. Separate
        several tasks in one cell with a pipe (<span className="mono">Design | Build</span>). There is no team-member import —
        clients are contacts, not users.
      </p>
    </>
  );
}
