import { showToast } from '../model/toast';
import type { mutateDataSet } from '../model/store';

/**
 * Stands in for the first-run wizard until it is part of the build: it offers only the
 * wizard's way out, which marks the data set as onboarded.
 */
export function PendingOnboarding({ mutate, onFinish }: { mutate: typeof mutateDataSet; onFinish: () => void }) {
  const skip = () => {
    mutate((db) => {
      db.settings.onboarded = true;
    });
    showToast('Skipped. You can set this up in Settings.');
    onFinish();
  };
  return (
    <div className="ob-wrap">
      <div className="ob-card">
        <button type="button" className="linkbtn" onClick={skip}>
          Skip setup
        </button>
      </div>
    </div>
  );
}
