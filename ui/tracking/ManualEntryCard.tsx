import { memo, useLayoutEffect, useMemo, useRef } from 'react';
import { toDayString } from '../model/days';
import type { Persona } from '../model/personas';
import type { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';
import { appendEntry, loggedToast, manualEntryFromForm, type ManualEntryForm } from './manualEntry';
import { useAfterFirstFrame } from '../shell/afterFirstFrame';
import { useVisitState } from '../shell/viewVisit';
import { noteSuggestions } from './recentWork';

interface ManualEntryCardProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  persona: Persona;
}

const tagListId = 'brevlin-tag-suggestions';

/** Logging time by hand: project, day, hours, note and tags. */
export const ManualEntryCard = memo(function ManualEntryCard({ db, mutate, persona }: ManualEntryCardProps) {
  const active = db.projects.filter((p) => !p.archived);
  // The project choice is taken once per visit; later changes of the list do not move it.
  const [form, setForm] = useVisitState<ManualEntryForm>(() => ({
    projectId: active[0]?.id ?? '',
    date: toDayString(),
    hours: '',
    note: '',
    tags: '',
  }));
  // The chosen project is the only option the reader sees: with hundreds of projects the list's
  // other options follow once the view's first frame is on the screen.
  const allOptions = useAfterFirstFrame();
  const options = allOptions ? active : active.filter((p) => p.id === form.projectId);
  const set = (key: keyof ManualEntryForm) => (event: { target: { value: string } }) =>
    setForm((f) => ({ ...f, [key]: event.target.value }));

  // The browser keeps a field's suggestion list open while the field has the focus, even after
  // the field leaves the page: a view change with the focus still here (Enter logs and keeps
  // it) would leave the list over the next view. Layout cleanup runs while the field is still in
  // the page, so blurring it then closes the list.
  const noteField = useRef<HTMLInputElement>(null);
  useLayoutEffect(
    () => () => {
      if (noteField.current !== null && noteField.current === document.activeElement) noteField.current.blur();
    },
    [],
  );

  const notes = useMemo(() => noteSuggestions(db.entries, form.projectId), [db.entries, form.projectId]);

  const logManualEntry = () => {
    const result = manualEntryFromForm(db, form, Date.now());
    if ('error' in result) {
      showToast(result.error);
      return;
    }
    mutate((draft) => appendEntry(draft, result.entry));
    showToast(loggedToast(result.hours));
    setForm((f) => ({ ...f, hours: '', note: '' }));
  };

  return (
    <div className="card pad" style={{ marginBottom: 14 }}>
      <div className="startrow">
        <select aria-label="Project" value={form.projectId} onChange={set('projectId')}>
          {options.map((p) => (
            <option key={p.id} value={p.id}>
              {p.name}
            </option>
          ))}
        </select>
        <input type="date" aria-label="Date" value={form.date} onChange={set('date')} />
        <input aria-label="Hours" placeholder="Hours e.g. 1.5" value={form.hours} onChange={set('hours')} style={{ width: 120 }} />
        <input
          ref={noteField}
          aria-label="What did you do?"
          placeholder="What did you do?"
          list="notes-manual"
          value={form.note}
          onChange={set('note')}
          onKeyDown={(event) => {
            if (event.key === 'Enter') logManualEntry();
          }}
        />
        <datalist id="notes-manual">
          {notes.map((text) => (
            <option key={text} value={text} />
          ))}
        </datalist>
        <label className="mono" style={{ color: 'var(--void)', fontSize: 12.5 }}>
          {persona.tagNoun}{' '}
          <input
            aria-label={persona.tagNoun}
            placeholder={persona.tagPrompt}
            list={persona.tags.length > 0 ? tagListId : undefined}
            value={form.tags}
            onChange={set('tags')}
          />
        </label>
        {persona.tags.length > 0 && (
          <datalist id={tagListId}>
            {persona.tags.map((tag) => (
              <option key={tag} value={tag} />
            ))}
          </datalist>
        )}
        <button type="button" className="btn primary" onClick={logManualEntry}>
          ＋ Log entry
        </button>
      </div>
    </div>
  );
});
