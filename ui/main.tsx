import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './shell/AppRoot';
import { preloadFirstScreenFonts } from './shell/firstScreenFonts';
import './styles.css';

// The faces load while the data set does, not after the first screen's layout.
preloadFirstScreenFonts();
const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}
