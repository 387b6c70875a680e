import { useState, type ReactNode } from 'react';

interface AddInlineRowProps {
  placeholder: string;
  /** Called with the trimmed, non-empty name; returns whether the name was taken (the field clears). */
  onAdd: (name: string) => boolean;
  /** An optional picker shown before the name field. */
  children?: ReactNode;
}

/** An add row under a catalogue table: optional picker, name field and "＋ Add". */
export function AddInlineRow({ placeholder, onAdd, children }: AddInlineRowProps) {
  const [name, setName] = useState('');
  const add = () => {
    const trimmed = name.trim();
    if (trimmed === '') return;
    if (onAdd(trimmed)) setName('');
  };
  return (
    <div className="addinline">
      {children}
      <input
        value={name}
        placeholder={placeholder}
        aria-label={placeholder}
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') add();
        }}
      />
      <button type="button" className="btn" onClick={add}>
        ＋ Add
      </button>
    </div>
  );
}
