import { useState } from 'react';
import { newId } from '../model/ids';
import type { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { ReportRange } from './reportRange';

/** Saves the current range under a name, as a preset chip. */
export function PresetSaver({ mutate, range }: { mutate: typeof mutateDataSet; range: ReportRange }) {
  const [open, setOpen] = useState(false);
  const [name, setName] = useState('');

  const close = () => {
    setOpen(false);
    setName('');
  };
  const save = () => {
    const trimmed = name.trim();
    if (trimmed === '') {
      showToast('Give the preset a name.');
      return;
    }
    mutate((db) => {
      if (!Array.isArray(db.savedReports)) db.savedReports = [];
      db.savedReports.push({ id: newId(db.savedReports), name: trimmed, from: range.from, to: range.to });
    });
    showToast(`Preset "${trimmed}" saved.`);
    close();
  };

  if (!open) {
    return (
      <button type="button" className="btn sm" onClick={() => setOpen(true)}>
        ＋ Save range
      </button>
    );
  }
  return (
    <span style={{ display: 'inline-flex', alignItems: 'center', gap: 6 }}>
      <input
        autoFocus
        value={name}
        placeholder="Preset name e.g. Q2 Acme"
        aria-label="Preset name"
        style={{ width: 160 }}
        onChange={(e) => setName(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') save();
          else if (e.key === 'Escape') close();
        }}
      />
      <button type="button" className="btn sm" onClick={save}>
        Save
      </button>
      <button type="button" className="linkbtn" onClick={close}>
        cancel
      </button>
    </span>
  );
}
