import { useState, type ChangeEvent } from 'react';
import { showToast } from '../model/toast';
import { readText } from '../shell/fileDrop';

interface Props {
  label: string;
  onText: (text: string) => void;
  /** Whether a preview is on screen; the field names the file it came from meanwhile. */
  previewShown: boolean;
}

/**
 * A CSV file chooser that hands over the chosen file's text. The browser's own field would say
 * that no file is chosen once it is cleared for the next choice, while that file's preview is
 * still shown; this one names the file it read for as long as its preview is up.
 */
export function CsvFileInput({ label, onText, previewShown }: Props) {
  const [readName, setReadName] = useState<string | null>(null);
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (!file) return;
    readText(file)
      .then((text) => {
        setReadName(file.name);
        onText(text);
      })
      .catch((error: unknown) => showToast(`Could not read ${file.name}: ${error instanceof Error ? error.message : String(error)}`))
      // Choosing the same file again, after an import, reads it afresh.
      .finally(() => (input.value = ''));
  };
  const shownName = previewShown ? readName : null;
  return (
    <span className="file-pick">
      <label className="btn sm">
        Choose CSV file…
        <input type="file" accept=".csv,text/csv" aria-label={label} onChange={onChange} />
      </label>
      <span className="sub file-pick-name" title={shownName ?? undefined}>
        {previewShown ? shownName ?? '' : 'No file chosen'}
      </span>
    </span>
  );
}
