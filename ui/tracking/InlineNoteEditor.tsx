import { useVisitState } from '../shell/viewVisit';

interface InlineNoteEditorProps {
  note: string;
  onSave: (text: string) => void;
  label?: string;
}

/**
 * A borderless note field that saves on leaving when the text changed; Enter leaves it, and
 * goes no further: the row's own Enter would also toggle its invoice selection.
 */
export function InlineNoteEditor({ note, onSave, label = 'Note' }: InlineNoteEditorProps) {
  // Held from the note the row was drawn with, for as long as the view stays shown.
  const [text, setText] = useVisitState(() => note);
  return (
    <input
      className="ghost-input"
      aria-label={label}
      title={text === '' ? undefined : text}
      value={text}
      onChange={(event) => setText(event.target.value)}
      onBlur={() => {
        if (text !== note) onSave(text);
      }}
      onKeyDown={(event) => {
        if (event.key !== 'Enter') return;
        event.preventDefault();
        event.stopPropagation();
        event.currentTarget.blur();
      }}
    />
  );
}
