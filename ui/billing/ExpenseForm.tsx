import type { ChangeEvent } from 'react';
import type { Client, Project } from '../model/types';
import type { ExpenseForm as FormState } from './expenses';

export interface ExpenseFormProps {
  form: FormState;
  change: (fields: Partial<FormState>) => void;
  clients: readonly Client[];
  projects: readonly Project[];
  onAdd: () => void;
  onReceipt: (file: File) => void;
}

/** The one row of fields that records an expense; a chosen receipt is stored at once. */
export function ExpenseForm({ form, change, clients, projects, onAdd, onReceipt }: ExpenseFormProps) {
  const shownProjects = form.clientId === '' ? projects : projects.filter((p) => p.clientId === form.clientId);
  const pickReceipt = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Cleared so that choosing the same file again is a change too.
    event.target.value = '';
    if (file) onReceipt(file);
  };
  return (
    <div className="card pad">
      <div className="startrow" style={{ gap: 8 }}>
        <select aria-label="Client" value={form.clientId} onChange={(e) => change({ clientId: e.target.value, projectId: '' })}>
          <option value="">— no client —</option>
          {clients.map((c) => (
            <option key={c.id} value={c.id}>
              {c.name}
            </option>
          ))}
        </select>
        <select aria-label="Project" value={form.projectId} onChange={(e) => change({ projectId: e.target.value })}>
          <option value="">— no project —</option>
          {shownProjects.map((p) => (
            <option key={p.id} value={p.id}>
              {p.name}
            </option>
          ))}
        </select>
        <input type="date" aria-label="Date" value={form.date} onChange={(e) => change({ date: e.target.value })} />
        <input
          placeholder="Description"
          value={form.description}
          onChange={(e) => change({ description: e.target.value })}
          onKeyDown={(e) => {
            if (e.key === 'Enter') onAdd();
          }}
        />
        <input type="number" placeholder="Amount" value={form.amount} onChange={(e) => change({ amount: e.target.value })} />
        <label className="sub">
          <input type="checkbox" checked={form.billable} onChange={(e) => change({ billable: e.target.checked })} /> billable
        </label>
        <label className="btn sm">
          📎{form.receipt === '' ? ' receipt' : form.receipt.slice(0, 12)}
          <input type="file" accept="image/*,.pdf" hidden onChange={pickReceipt} />
        </label>
        <button type="button" className="btn primary" onClick={onAdd}>
          ＋ Add
        </button>
      </div>
    </div>
  );
}
